#pragma once

#include <QFont>
#include <QImage>
#include <QString>

namespace ClockChart {

inline constexpr int imageSize = 1024;

// Every character the chart writes, so the font can be checked up front.
QString allLabelText();

// The ring chart of the twelve periods (branches inside, their organs outside, the hours on the
// boundaries, a yin-yang in the middle, a key of the organs' phases in a corner), transparent
// round the disc and the key; a null image if the key does not fit.
QImage render(const QFont &font);

} // namespace ClockChart
