#include "platform/gauge.h"

#include <algorithm>

void TGauge::SetMaxValue(int value)
{
    maxValue = std::max(value, minValue);
    progress = std::clamp(progress, minValue, maxValue);
    Changed();
}

void TGauge::SetProgress(int value)
{
    // The gauge keeps its bar inside its range; callers may hand it
    // anything, negative hit points included.
    const int clamped = std::clamp(value, minValue, maxValue);
    if (clamped != progress) {
        progress = clamped;
        Changed();
    }
}

void TGauge::SetEnabled(bool on)
{
    // Nothing to repaint: the bar looks the same either way.
    enabled = on;
}

void TGauge::SetColors(TColor fore, TColor back)
{
    foreColor = fore;
    backColor = back;
    Changed();
}

void TGauge::Changed()
{
    if (onChange)
        onChange();
}
