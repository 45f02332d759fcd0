#include "platform/services.h"

#include "platform/headless/headless_platform.h"

#include <gtest/gtest.h>

namespace {

TEST(Services, NothingInstalledMeansNoKeysAndSilence)
{
    // The game world must run even when no window installed anything.
    EXPECT_EQ(GetAsyncKeyState(VK_LEFT), 0);
    EXPECT_TRUE(ApplicationActive());
    EXPECT_EQ(GetTickCount(), 0u);
    EXPECT_FALSE(sndPlaySound("heat.wav", SND_ASYNC));
}

TEST(Services, InstalledSeamsAnswerAndAreRestoredAfterwards)
{
    // A held key reads negative, like the Windows call; the fakes go away
    // with their scope.
    {
        HeadlessPlatform platform;
        platform.keyboard.Press(VK_LEFT);
        platform.clock.Set(4000000000u);
        EXPECT_LT(GetAsyncKeyState(VK_LEFT), 0);
        EXPECT_EQ(GetAsyncKeyState(VK_RIGHT), 0);
        EXPECT_EQ(GetTickCount(), 4000000000u);
        platform.keyboard.SetActive(false);
        EXPECT_FALSE(ApplicationActive());
        EXPECT_LT(GetAsyncKeyState(VK_LEFT), 0) << "key state does not depend on the focus";
        sndPlaySound("heat.wav", SND_ASYNC | SND_NOWAIT);
        ASSERT_EQ(platform.sound.calls.size(), 1u);
        EXPECT_EQ(platform.sound.calls[0], (RecordingSoundPlayer::Call{"heat.wav", 8193}));
    }
    EXPECT_EQ(Platform().keyboard, nullptr);
    EXPECT_EQ(GetAsyncKeyState(VK_LEFT), 0);
}

TEST(Services, ExceptionBoxAddsAMissingFullStop)
{
    // "File not found" is shown as "File not found."; a message that ends
    // in a full stop is left alone.
    EXPECT_EQ(ExceptionBoxText("File not found"), "File not found.");
    EXPECT_EQ(ExceptionBoxText("Done."), "Done.");
    HeadlessPlatform platform;
    ShowException("Cannot open file ship.bmp");
    ASSERT_EQ(platform.boxes.boxes.size(), 1u);
    EXPECT_EQ(platform.boxes.boxes[0].text, "Cannot open file ship.bmp.");
    EXPECT_EQ(platform.boxes.boxes[0].kind, CapturedBoxes::Kind::Exception);
}

}  // namespace
