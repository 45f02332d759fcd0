#include "platform/gauge.h"

#include <gtest/gtest.h>

namespace {

TEST(TGauge, ProgressIsClampedToTheRange)
{
    // Hit points may fall below zero; the bar never shows less than empty
    // nor more than full.
    TGauge gauge;
    gauge.SetMaxValue(200);
    for (const auto& [given, shown] : {std::pair{150, 150}, {-66, 0}, {0, 0}, {200, 200}, {250, 200}}) {
        gauge.SetProgress(given);
        EXPECT_EQ(gauge.Progress(), shown) << given;
    }
}

TEST(TGauge, ReportsEveryVisibleChange)
{
    // The window repaints the bar only when told; being disabled does not
    // change the picture.
    TGauge gauge;
    gauge.SetMaxValue(200);
    int changes = 0;
    gauge.SetChangeHandler([&] { ++changes; });
    gauge.SetProgress(100);
    gauge.SetProgress(100);
    gauge.SetEnabled(false);
    gauge.SetEnabled(false);
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(gauge.Enabled());
    gauge.SetEnabled(true);
    EXPECT_TRUE(gauge.Enabled());
    EXPECT_EQ(changes, 1);
}

}  // namespace
