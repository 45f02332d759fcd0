#include "hra_fixture.h"

namespace {

using KeyboardTest = HraTest;

// One step of a key script: the key's state and the application's before a
// poll, and what KeyPressed must answer.
struct Poll {
    bool down;
    bool active;
    bool pressed;
};

// A letter key is reported once per holding; seeing it up or the application
// inactive re-arms it, and becoming active with the key still held is a press.
TEST_F(KeyboardTest, KeyPressed_ReportsOncePerHoldingWhileActive)
{
    const Poll script[] = {
        {true, true, true},    // goes down
        {true, true, false},   // still held
        {true, true, false},
        {false, true, false},  // released: re-armed
        {true, true, true},    // pressed anew
        {true, false, false},  // held, application loses the focus
        {true, false, false},
        {true, true, true},    // focus back while still held: a new press
        {false, false, false},
        {true, false, false},  // pressed while inactive: nothing
    };
    const int vk = 'P';
    for (std::size_t i = 0; i < std::size(script); ++i) {
        platform.keyboard.Set(vk, script[i].down);
        platform.keyboard.SetActive(script[i].active);
        EXPECT_EQ(KeyPressed(vk), script[i].pressed) << "poll " << i;
    }
}

// The latch changes only when its own key is polled: other keys keep theirs.
TEST_F(KeyboardTest, KeyPressed_LatchIsPerKeyAndOnlyChangesWhenPolled)
{
    platform.keyboard.Press('A');
    platform.keyboard.Press('S');
    EXPECT_TRUE(KeyPressed('A'));
    EXPECT_TRUE(keyLatch['A' - 'A']);
    EXPECT_FALSE(keyLatch['S' - 'A']);
    platform.keyboard.Release('A');
    // A released but not polled: its latch still says it was down.
    EXPECT_TRUE(keyLatch['A' - 'A']);
    EXPECT_TRUE(KeyPressed('S'));
    EXPECT_TRUE(keyLatch['A' - 'A']);
    EXPECT_FALSE(KeyPressed('A'));
    EXPECT_FALSE(keyLatch['A' - 'A']);
}

// KeyDown tells whether the key is held, whether or not the application is active.
TEST_F(KeyboardTest, KeyDown_IgnoresWhetherTheApplicationIsActive)
{
    platform.keyboard.SetActive(false);
    EXPECT_FALSE(KeyDown(VK_CONTROL));
    platform.keyboard.Press(VK_CONTROL);
    EXPECT_TRUE(KeyDown(VK_CONTROL));
    platform.keyboard.SetActive(true);
    EXPECT_TRUE(KeyDown(VK_CONTROL));
}

}  // namespace
