#pragma once

#include <QPainterPath>
#include <QPointF>
#include <QRectF>

#include <cmath>
#include <numbers>

// Angles in this tool are clock angles: degrees measured clockwise from
// 12 o'clock, because that is how the chart is read. Qt's arc functions want
// counter-clockwise degrees from 3 o'clock, so every conversion lives here.
namespace Geometry {

inline QPointF polar(qreal radius, qreal clockDegrees)
{
    const qreal radians = clockDegrees * std::numbers::pi / 180.0;
    return { radius * std::sin(radians), -radius * std::cos(radians) };
}

inline QRectF circleRect(qreal radius, QPointF centre = {})
{
    return { centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius };
}

inline qreal qtArcAngle(qreal clockDegrees)
{
    return 90.0 - clockDegrees;
}

// A pie slice of the disc around the origin from clock angle `from` to `to`.
inline QPainterPath sector(qreal radius, qreal from, qreal to)
{
    QPainterPath path;
    path.moveTo(0, 0);
    path.lineTo(polar(radius, from));
    path.arcTo(circleRect(radius), qtArcAngle(from), -(to - from));
    path.closeSubpath();
    return path;
}

// The dark half of a yin-yang round the origin. Its head sits at 12 o'clock, midnight being the
// depth of yin, and it runs down the left, so the light half fills the morning side towards noon.
inline QPainterPath taijiDarkHalf(qreal radius)
{
    const qreal half = radius / 2;
    QPainterPath path;
    path.moveTo(0, -radius);
    path.arcTo(circleRect(radius), 90, 180);
    path.arcTo(circleRect(half, { 0, half }), 270, -180);
    path.arcTo(circleRect(half, { 0, -half }), 270, 180);
    path.closeSubpath();
    return path;
}

} // namespace Geometry
