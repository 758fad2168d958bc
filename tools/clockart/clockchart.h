#pragma once

#include <QFont>
#include <QImage>
#include <QString>

namespace ClockChart {

inline constexpr int imageSize = 1024;

// Every character the chart writes, so the font can be checked up front.
QString allLabelText();

// The ring chart of the twelve double hours: earthly branches inside, the
// organs whose meridians govern each period outside, clock hours at the
// period boundaries and a yin-yang in the middle, with a key of the organs' five phases in a
// corner. Transparent outside the disc and the key; a null image if the key does not fit.
QImage render(const QFont &font);

} // namespace ClockChart
