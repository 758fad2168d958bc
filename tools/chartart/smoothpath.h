#pragma once

#include <QPainterPath>
#include <QPointF>

#include <vector>

// A point on an outline. Smooth knots get a tangent from their neighbours;
// corner knots keep the kink (between fingers, at the armpit, the crotch).
struct Knot
{
    double x = 0;
    double y = 0;
    bool corner = false;

    QPointF point() const { return { x, y }; }
};

using Knots = std::vector<Knot>;

// Builds a smooth curve through every knot. The tangent length is a third of
// the neighbouring chord, so unevenly spaced knots do not overshoot.
QPainterPath smoothPath(const Knots &knots, bool closed);

// Mirrors knots across the vertical axis x = 0.
Knots mirrored(const Knots &knots);
