#pragma once

#include "meridians.h"

#include <QImage>
#include <QString>
#include <QStringList>

constexpr int chartWidth = 526;
constexpr int chartHeight = 605;

struct ChartFonts
{
    QString sans; // labels and small print
    QString serif; // the title
};

// Everything that would make a chart wrong rather than ugly: point numbers
// not running 1..pointCount, a number carrying two names, a label or a
// repeated node pointing at nothing. Empty when the data is sound.
QStringList checkMeridian(const Meridian &meridian);

// Labels that had to be pushed back into their panel or that collide with
// another label are reported in warnings, so the tables can be tuned.
QImage renderChart(
    const Meridian &meridian, const ChartFonts &fonts, QStringList *warnings = nullptr);

// Test sheet with the bare figure in every view, for checking the drawing.
QImage renderFigureSheet();
