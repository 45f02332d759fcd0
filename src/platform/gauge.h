#pragma once

// The hit-point gauge: a horizontal bar whose Progress the gauge itself
// clamps to MinValue..MaxValue. Enabled is a state the game sets and reads;
// it does not change the picture. The window's widget listens for changes
// it must repaint; headless it is just the numbers.

#include "platform/color.h"

#include <functional>

class TGauge {
public:
    int MinValue() const { return minValue; }
    int MaxValue() const { return maxValue; }
    void SetMaxValue(int value);
    int Progress() const { return progress; }
    void SetProgress(int value);
    bool Enabled() const { return enabled; }
    void SetEnabled(bool on);

    TColor ForeColor() const { return foreColor; }
    TColor BackColor() const { return backColor; }
    void SetColors(TColor fore, TColor back);

    void SetChangeHandler(std::function<void()> handler) { onChange = std::move(handler); }

private:
    void Changed();

    int minValue = 0;
    int maxValue = 100;
    int progress = 0;
    bool enabled = true;
    TColor foreColor = RGB(0, 0, 0);
    TColor backColor = RGB(255, 255, 255);
    std::function<void()> onChange;
};
