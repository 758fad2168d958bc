/*
 * Builds a cubic curve through outline knots: each segment's two control points lie a third of its
 * chord along the tangents at its ends. A smooth knot's tangent runs parallel to the line from its
 * previous to its next neighbour. Corner knots and the ends of an open outline use the chord to
 * the adjacent knot instead, so kinks and ends stay put. mirrored flips the knots across x = 0.
 */
#include "smoothpath.h"

#include <cmath>

namespace {

QPointF unit(QPointF v)
{
    const double len = std::hypot(v.x(), v.y());
    // A zero vector from two coincident knots yields a zero tangent, which puts the control point
    // on the knot itself.
    return len > 1e-9 ? v / len : QPointF();
}

double distance(QPointF a, QPointF b)
{
    return std::hypot(b.x() - a.x(), b.y() - a.y());
}

} // namespace

QPainterPath smoothPath(const Knots &knots, bool closed)
{
    QPainterPath path;
    const int n = int(knots.size());
    if (n == 0)
        return path;
    path.moveTo(knots[0].point());
    if (n == 1)
        return path;

    // Wraps indices so a closed outline reaches round. With n = 4, at(-1) is knot 3 and at(4) is
    // knot 0.
    auto at = [&](int i) { return knots[(i % n + n) % n]; };
    // A closed outline needs one more segment, from the last knot back to the first.
    const int segments = closed ? n : n - 1;

    // Direction of the curve leaving (outgoing) or entering knot i.
    auto tangent = [&](int i, bool outgoing) -> QPointF {
        const bool hasPrev = closed || i > 0;
        const bool hasNext = closed || i < n - 1;
        const QPointF p = at(i).point();
        if (at(i).corner || !hasPrev || !hasNext) {
            if (outgoing && hasNext)
                return unit(at(i + 1).point() - p);
            if (!outgoing && hasPrev)
                return unit(p - at(i - 1).point());
            return hasNext ? unit(at(i + 1).point() - p) : unit(p - at(i - 1).point());
        }
        return unit(at(i + 1).point() - at(i - 1).point());
    };

    for (int i = 0; i < segments; ++i) {
        const QPointF a = at(i).point();
        const QPointF b = at(i + 1).point();
        // For knots 9 apart, each control point sits 3 from its end.
        const double third = distance(a, b) / 3.0;
        path.cubicTo(a + tangent(i, true) * third, b - tangent(i + 1, false) * third, b);
    }
    if (closed)
        path.closeSubpath();
    return path;
}

Knots mirrored(const Knots &knots)
{
    Knots out;
    out.reserve(knots.size());
    for (const Knot &k : knots)
        out.push_back({ -k.x, k.y, k.corner });
    return out;
}
