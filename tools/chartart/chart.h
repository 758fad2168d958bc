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

// What the twelve articles (period-01.txt … period-12.txt in articlesDir, GBK as the program
// reads them) ask of the charts: every point of its own channel that article n names is labelled
// on chart n, and the article names the channels its chart shows it meeting and, on the surface,
// the points where they meet. One line per fault.
QStringList checkArticles(const std::vector<Meridian> &all, const QString &articlesDir);

// The junctions of the twelve charts agree: each chart shows one From and one To, and where one
// channel passes on, the next takes over, at the same two points or in the same organ.
QStringList checkJunctions(const std::vector<Meridian> &all);

// Draws the chart with every label where its table puts it, never moved to fit: each way a label
// misleads is appended to problems, one line per fault, to be fixed in the table by hand, helped
// by suggestions, which gets the offsets from the dot at which a failing label would pass.
QImage renderChart(const Meridian &meridian, const ChartFonts &fonts, QStringList *problems,
    QStringList *suggestions = nullptr);

// Test sheet with the bare figure in every view, for checking the drawing.
QImage renderFigureSheet();
