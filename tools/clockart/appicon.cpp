#include "appicon.h"

#include "geometry.h"
#include "palette.h"
#include "straightalpha.h"

#include <QPainter>

#include <algorithm>

namespace AppIcon {

namespace {

constexpr int periodCount = 12;
constexpr qreal periodDegrees = 30;

// Radii in pixels round the image centre. Small sizes keep whole-pixel radii round a pixel corner,
// so that the ring's edges land on pixel edges, and leave out what cannot be resolved there:
// sector gaps, the yin-yang's outline and its dots.
struct Layout
{
    int size;
    qreal outerRadius;
    qreal innerRadius;
    qreal taijiRadius;
    qreal sectorGap; // width of the pale cut between sectors, 0 for none
    qreal outlineWidth; // ink outline of the yin-yang, 0 for none
    bool dots;
    bool alternate; // alternate two blues between sectors
};

constexpr std::array<Layout, 8> layouts { {
    { 16, 8, 5, 5, 0, 0, false, false },
    { 22, 11, 7, 7, 0, 0, false, false },
    { 24, 12, 8, 8, 0, 0, false, false },
    { 32, 15, 10, 10, 1, 0, true, false },
    { 48, 23, 15, 13.5, 1.5, 1, true, true },
    { 64, 31, 20, 18, 2, 1.5, true, true },
    { 128, 62, 40, 36, 3, 2.5, true, true },
    { 256, 124, 80, 72, 5, 4, true, true },
} };

constexpr qreal dotRatio = 1.0 / 6.5;

const Layout *layoutFor(int size)
{
    const auto found = std::find_if(
        layouts.begin(), layouts.end(), [size](const Layout &l) { return l.size == size; });
    return found == layouts.end() ? nullptr : &*found;
}

// Each layer is painted over the last rather than beside it, as shapes that merely touch leave
// faint antialiasing seams: a whole disc, the differing sectors on it, the yin-yang on top.
void drawRing(QPainter &painter, const Layout &layout)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(layout.alternate ? Palette::iconRingDeep : Palette::iconRingLight);
    painter.drawEllipse(Geometry::circleRect(layout.outerRadius));

    for (int i = 0; i < periodCount; ++i) {
        const bool marked = i == 0;
        if (!marked && !(layout.alternate && i % 2 == 0))
            continue;
        const qreal from = i * periodDegrees - periodDegrees / 2;
        painter.setBrush(marked ? Palette::cinnabar : Palette::iconRingLight);
        painter.drawPath(Geometry::sector(layout.outerRadius, from, from + periodDegrees));
    }
    if (layout.sectorGap <= 0)
        return;
    painter.setPen(QPen(Palette::paper, layout.sectorGap, Qt::SolidLine, Qt::FlatCap));
    for (int i = 0; i < periodCount; ++i) {
        const qreal angle = i * periodDegrees - periodDegrees / 2;
        painter.drawLine(
            Geometry::polar(layout.innerRadius, angle), Geometry::polar(layout.outerRadius, angle));
    }
}

void drawTaiji(QPainter &painter, const Layout &layout)
{
    const qreal r = layout.taijiRadius;
    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::paper);
    painter.drawEllipse(Geometry::circleRect(layout.innerRadius));
    painter.setBrush(Palette::ink);
    painter.drawPath(Geometry::taijiDarkHalf(r));

    if (layout.dots) {
        const qreal dot = r * dotRatio;
        painter.setBrush(Palette::paper);
        painter.drawEllipse(Geometry::circleRect(dot, { 0, -r / 2 }));
        painter.setBrush(Palette::ink);
        painter.drawEllipse(Geometry::circleRect(dot, { 0, r / 2 }));
    }
    if (layout.outlineWidth > 0) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Palette::ink, layout.outlineWidth));
        painter.drawEllipse(Geometry::circleRect(r - layout.outlineWidth / 2));
    }
}

} // namespace

QImage render(int size)
{
    const Layout *layout = layoutFor(size);
    if (!layout)
        return {};

    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(size / 2.0, size / 2.0);
    drawRing(painter, *layout);
    drawTaiji(painter, *layout);
    painter.end();

    return StraightAlpha::fromPremultiplied(image);
}

} // namespace AppIcon
