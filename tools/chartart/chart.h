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

// Draws the chart with every label where its table puts it; nothing is moved
// to make it fit. What makes a label mislead (a dot outside the label's
// panel, text over a dot, a pathway, another label, the midline or another
// limb, a leader leaving its panel or crossing any of those) is appended to
// problems, one line per fault naming the chart and the label.
// With suggestions, each failing label also gets a line of offsets from its
// dot where it would pass, for fixing the table by hand.
QImage renderChart(const Meridian &meridian, const ChartFonts &fonts, QStringList *problems,
    QStringList *suggestions = nullptr);

// Test sheet with the bare figure in every view, for checking the drawing.
QImage renderFigureSheet();
