#include "platform/sdl/gamepads.h"

#include "platform/services.h"
#include "platform/sdl/virtual_pad.h"

#include <gtest/gtest.h>

#include <bitset>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

namespace {

using Kind = VirtualPad::Kind;

constexpr int gameKeys[] = {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN, VK_CONTROL, 'A', 'K', 'P', 'S'};

// The game's keys that the pads hold, as a set of codes.
std::bitset<256> Held(const Gamepads& pads)
{
    std::bitset<256> held;
    for (int vk = 0; vk < 300; ++vk) {
        if (pads.IsKeyDown(vk))
            held.set(static_cast<std::size_t>(vk));
    }
    return held;
}

std::bitset<256> Keys(std::initializer_list<int> vks)
{
    std::bitset<256> keys;
    for (int vk : vks)
        keys.set(static_cast<std::size_t>(vk));
    return keys;
}

class GamepadsTest : public testing::Test {
protected:
    void Read(bool active = true) { pads.Refresh(active); }

    Gamepads pads;
};

// Before SDL has started, and with nothing plugged in, no key is held.
TEST_F(GamepadsTest, NoPadsHoldNothing)
{
    EXPECT_EQ(Held(pads), Keys({}));
    Read();
    EXPECT_EQ(pads.Count(), 0);
    EXPECT_EQ(Held(pads), Keys({}));
}

struct Holding {
    const char* what;
    std::vector<SDL_GameControllerButton> buttons;
    std::vector<std::pair<SDL_GameControllerAxis, Sint16>> axes;
    std::bitset<256> keys;
};

// Each button and axis acts as the key of the table, and nothing else does.
TEST_F(GamepadsTest, EachButtonAndAxisHoldsItsKey)
{
    const Holding table[] = {
        {"nothing", {}, {}, Keys({})},
        {"D-pad left", {SDL_CONTROLLER_BUTTON_DPAD_LEFT}, {}, Keys({VK_LEFT})},
        {"D-pad right", {SDL_CONTROLLER_BUTTON_DPAD_RIGHT}, {}, Keys({VK_RIGHT})},
        {"D-pad up", {SDL_CONTROLLER_BUTTON_DPAD_UP}, {}, Keys({VK_UP})},
        {"D-pad down", {SDL_CONTROLLER_BUTTON_DPAD_DOWN}, {}, Keys({VK_DOWN})},
        {"stick left", {}, {{SDL_CONTROLLER_AXIS_LEFTX, -32768}}, Keys({VK_LEFT})},
        {"stick right", {}, {{SDL_CONTROLLER_AXIS_LEFTX, 32767}}, Keys({VK_RIGHT})},
        {"stick up", {}, {{SDL_CONTROLLER_AXIS_LEFTY, -32768}}, Keys({VK_UP})},
        {"stick down", {}, {{SDL_CONTROLLER_AXIS_LEFTY, 32767}}, Keys({VK_DOWN})},
        {"stick up and left",
         {},
         {{SDL_CONTROLLER_AXIS_LEFTX, -23170}, {SDL_CONTROLLER_AXIS_LEFTY, -23170}},
         Keys({VK_LEFT, VK_UP})},
        {"A", {SDL_CONTROLLER_BUTTON_A}, {}, Keys({VK_CONTROL})},
        {"right trigger", {}, {{SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767}}, Keys({VK_CONTROL})},
        {"X", {SDL_CONTROLLER_BUTTON_X}, {}, Keys({'A'})},
        {"Start", {SDL_CONTROLLER_BUTTON_START}, {}, Keys({'P'})},
        {"Back", {SDL_CONTROLLER_BUTTON_BACK}, {}, Keys({'S'})},
        {"both shoulders", {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER}, {}, Keys({'K'})},
        {"left shoulder alone", {SDL_CONTROLLER_BUTTON_LEFTSHOULDER}, {}, Keys({})},
        {"right shoulder alone", {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER}, {}, Keys({})},
        {"B, Y, guide, stick clicks",
         {SDL_CONTROLLER_BUTTON_B, SDL_CONTROLLER_BUTTON_Y, SDL_CONTROLLER_BUTTON_GUIDE,
          SDL_CONTROLLER_BUTTON_LEFTSTICK, SDL_CONTROLLER_BUTTON_RIGHTSTICK},
         {},
         Keys({})},
        {"right stick and left trigger",
         {},
         {{SDL_CONTROLLER_AXIS_RIGHTX, 32767}, {SDL_CONTROLLER_AXIS_RIGHTY, -32768},
          {SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767}},
         Keys({})},
        {"everything the game knows",
         {SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_CONTROLLER_BUTTON_A,
          SDL_CONTROLLER_BUTTON_X, SDL_CONTROLLER_BUTTON_START, SDL_CONTROLLER_BUTTON_BACK,
          SDL_CONTROLLER_BUTTON_LEFTSHOULDER, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER},
         {{SDL_CONTROLLER_AXIS_LEFTX, 32767}, {SDL_CONTROLLER_AXIS_LEFTY, 32767}},
         Keys({VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN, VK_CONTROL, 'A', 'P', 'S', 'K'})},
    };
    for (const Holding& holding : table) {
        SCOPED_TRACE(holding.what);
        Gamepads fresh;
        VirtualPad pad;
        ASSERT_TRUE(pad.Attached());
        fresh.Refresh(true);
        ASSERT_EQ(fresh.Count(), 1);
        for (SDL_GameControllerButton button : holding.buttons)
            pad.Press(button);
        for (const auto& [axis, value] : holding.axes)
            pad.Axis(axis, value);
        fresh.Refresh(true);
        EXPECT_EQ(Held(fresh), holding.keys);
    }
}

struct Travel {
    SDL_GameControllerAxis axis;
    Sint16 value;
    std::bitset<256> keys;
};

// A stick moves the ship only past a quarter of its travel, either way; so does the trigger fire.
TEST_F(GamepadsTest, SticksAndTriggerActOnlyPastAQuarterOfTheirTravel)
{
    const Travel table[] = {
        {SDL_CONTROLLER_AXIS_LEFTX, 0, Keys({})},
        {SDL_CONTROLLER_AXIS_LEFTX, 8000, Keys({})},
        {SDL_CONTROLLER_AXIS_LEFTX, 8192, Keys({})},
        {SDL_CONTROLLER_AXIS_LEFTX, 8193, Keys({VK_RIGHT})},
        {SDL_CONTROLLER_AXIS_LEFTX, -8192, Keys({})},
        {SDL_CONTROLLER_AXIS_LEFTX, -8193, Keys({VK_LEFT})},
        {SDL_CONTROLLER_AXIS_LEFTY, 8192, Keys({})},
        {SDL_CONTROLLER_AXIS_LEFTY, 8193, Keys({VK_DOWN})},
        {SDL_CONTROLLER_AXIS_LEFTY, -8192, Keys({})},
        {SDL_CONTROLLER_AXIS_LEFTY, -8193, Keys({VK_UP})},
        // The virtual trigger's raw range -32768..32767 reads as 0..32767.
        {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768, Keys({})},
        {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -20000, Keys({})},
        {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -12000, Keys({VK_CONTROL})},
    };
    VirtualPad pad;
    Read();
    for (const Travel& travel : table) {
        SCOPED_TRACE(testing::Message() << "axis " << travel.axis << " at " << travel.value);
        pad.Axis(travel.axis, travel.value);
        Read();
        EXPECT_EQ(Held(pads), travel.keys);
        pad.Axis(travel.axis, travel.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT ? -32768 : 0);
    }
}

// A key is held while any pad holds it: one pad letting go leaves the other's holding.
TEST_F(GamepadsTest, SeveralPadsHoldTogether)
{
    VirtualPad first;
    VirtualPad second;
    Read();
    ASSERT_EQ(pads.Count(), 2);
    first.Press(SDL_CONTROLLER_BUTTON_A);
    second.Press(SDL_CONTROLLER_BUTTON_A);
    second.Axis(SDL_CONTROLLER_AXIS_LEFTX, -32768);
    Read();
    EXPECT_EQ(Held(pads), Keys({VK_CONTROL, VK_LEFT}));
    second.Release(SDL_CONTROLLER_BUTTON_A);
    Read();
    EXPECT_EQ(Held(pads), Keys({VK_CONTROL, VK_LEFT}));
    first.Release(SDL_CONTROLLER_BUTTON_A);
    Read();
    EXPECT_EQ(Held(pads), Keys({VK_LEFT}));
}

// The shoulders of two different pads are no self-destruction.
TEST_F(GamepadsTest, ShouldersCountOnOnePad)
{
    VirtualPad first;
    VirtualPad second;
    first.Press(SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
    second.Press(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    Read();
    EXPECT_FALSE(pads.IsKeyDown('K'));
    first.Press(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    Read();
    EXPECT_TRUE(pads.IsKeyDown('K'));
}

// A pad plugged in while the game runs works from the next reading; one pulled out lets go
// of everything it held at once.
TEST_F(GamepadsTest, PadsComeAndGoWhileRunning)
{
    Read();
    ASSERT_EQ(pads.Count(), 0);
    auto pad = std::make_unique<VirtualPad>();
    pad->Axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    pad->Press(SDL_CONTROLLER_BUTTON_A);
    pad->Press(SDL_CONTROLLER_BUTTON_START);
    Read();
    ASSERT_EQ(pads.Count(), 1);
    EXPECT_EQ(Held(pads), Keys({VK_RIGHT, VK_CONTROL, 'P'}));

    pad->Detach();
    Read();
    EXPECT_EQ(pads.Count(), 0);
    EXPECT_EQ(Held(pads), Keys({}));

    VirtualPad again;
    again.Press(SDL_CONTROLLER_BUTTON_X);
    Read();
    EXPECT_EQ(pads.Count(), 1);
    EXPECT_EQ(Held(pads), Keys({'A'}));
}

// A joystick that is no game controller is never opened, whatever it does.
TEST_F(GamepadsTest, JoysticksThatAreNoControllersAreIgnored)
{
    VirtualPad stick(Kind::Joystick);
    ASSERT_TRUE(stick.Attached());
    for (int button = 0; button < SDL_CONTROLLER_BUTTON_MAX; ++button)
        stick.Press(static_cast<SDL_GameControllerButton>(button));
    stick.Axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    Read();
    EXPECT_EQ(pads.Count(), 0);
    EXPECT_EQ(Held(pads), Keys({}));
}

// In the menu Start is Enter, once per press and only with the application active, and no P
// for as long as that press is held, even once a game has started; in a game it is P while held.
TEST_F(GamepadsTest, StartIsEnterInTheMenuAndPInAGame)
{
    bool menu = true;
    pads.startIsEnter = [&menu] { return menu; };
    VirtualPad pad;
    Read();

    pad.Press(SDL_CONTROLLER_BUTTON_START);
    Read();
    EXPECT_EQ(pads.TakeEnterPresses(), 1);
    EXPECT_FALSE(pads.IsKeyDown('P'));
    menu = false;  // the game has started
    Read();
    Read();
    EXPECT_EQ(pads.TakeEnterPresses(), 0);
    EXPECT_FALSE(pads.IsKeyDown('P'));

    pad.Release(SDL_CONTROLLER_BUTTON_START);
    Read();
    pad.Press(SDL_CONTROLLER_BUTTON_START);
    Read();
    EXPECT_TRUE(pads.IsKeyDown('P'));
    EXPECT_EQ(pads.TakeEnterPresses(), 0);
    menu = true;  // the game ended while Start was held
    Read();
    EXPECT_TRUE(pads.IsKeyDown('P'));
    pad.Release(SDL_CONTROLLER_BUTTON_START);
    Read();
    EXPECT_FALSE(pads.IsKeyDown('P'));

    // With another window active, Start in the menu does nothing at all.
    pad.Press(SDL_CONTROLLER_BUTTON_START);
    Read(false);
    EXPECT_EQ(pads.TakeEnterPresses(), 0);
    EXPECT_FALSE(pads.IsKeyDown('P'));
    Read(true);
    EXPECT_EQ(pads.TakeEnterPresses(), 0);
}

// The keys other than the game's are never held by a pad.
TEST_F(GamepadsTest, OnlyTheGamesKeysAreHeld)
{
    VirtualPad pad;
    for (int button = 0; button < SDL_CONTROLLER_BUTTON_MAX; ++button)
        pad.Press(static_cast<SDL_GameControllerButton>(button));
    Read();
    std::bitset<256> allowed;
    for (int vk : gameKeys)
        allowed.set(static_cast<std::size_t>(vk));
    EXPECT_EQ(Held(pads) & ~allowed, Keys({}));
    EXPECT_FALSE(pads.IsKeyDown(-1));
    EXPECT_FALSE(pads.IsKeyDown(256));
}

}  // namespace
