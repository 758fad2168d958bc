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

// Draws the chart with every label where its table puts it, never moved to fit: each way a label
// misleads is appended to problems, one line per fault, to be fixed in the table by hand, helped
// by suggestions, which gets the offsets from the dot at which a failing label would pass.
QImage renderChart(const Meridian &meridian, const ChartFonts &fonts, QStringList *problems,
    QStringList *suggestions = nullptr);

// Test sheet with the bare figure in every view, for checking the drawing.
QImage renderFigureSheet();
