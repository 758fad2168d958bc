#include "clockchart.h"

#include "artfont.h"
#include "geometry.h"
#include "palette.h"
#include "straightalpha.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

using namespace Qt::Literals::StringLiterals;

namespace ClockChart {

namespace {

enum class Phase { Wood, Fire, Earth, Metal, Water };

struct Period
{
    QStringView branch;
    QStringView organ;
    Phase phase;
};

// From midnight onwards; period i is centred on clock angle i * 30 degrees.
constexpr std::array<Period, 12> periods { {
    { u"子", u"胆", Phase::Wood },
    { u"丑", u"肝", Phase::Wood },
    { u"寅", u"肺", Phase::Metal },
    { u"卯", u"大肠", Phase::Metal },
    { u"辰", u"胃", Phase::Earth },
    { u"巳", u"脾", Phase::Earth },
    { u"午", u"心", Phase::Fire },
    { u"未", u"小肠", Phase::Fire },
    { u"申", u"膀胱", Phase::Water },
    { u"酉", u"肾", Phase::Water },
    { u"戌", u"心包", Phase::Fire },
    { u"亥", u"三焦", Phase::Fire },
} };

constexpr qreal periodDegrees = 30;
constexpr qreal hourDegrees = 15;
constexpr int hoursPerDay = 24;

// Radii in pixels, outermost first. The disc stops a few pixels short of the
// image edge so its antialiased rim is never cut off.
constexpr qreal discRadius = 508;
constexpr qreal rimPenWidth = 3;
constexpr qreal organOuterRadius = 438;
constexpr qreal branchOuterRadius = 304;
constexpr qreal branchInnerRadius = 196;
constexpr qreal taijiRadius = 166;

// The chart is usually shown at about 60 % of its size, so the smallest
// text (the hours) is still about 26 px there.
constexpr qreal hourLabelRadius = 477;
constexpr int hourPixelSize = 46;
constexpr qreal majorTickLength = 10;
constexpr qreal minorTickLength = 6;
constexpr qreal majorTickWidth = 3;
constexpr qreal minorTickWidth = 2;

constexpr qreal organLabelRadius = 371;
constexpr int organPixelSize = 66;
// Centre-to-centre distance of the two characters of a two-character organ,
// across or down.
constexpr qreal organCharPitch = 74;

constexpr qreal branchLabelRadius = 250;
constexpr int branchPixelSize = 82;

constexpr qreal organDividerWidth = 3;
constexpr qreal branchDividerWidth = 2;
constexpr qreal ringLineWidth = 2.5;
constexpr qreal taijiOutlineWidth = 3;
constexpr qreal taijiEyeRatio = 1.0 / 6.5;

// The key of the organ ring's colours, in the bottom right corner outside the disc.
constexpr int keyPixelSize = 30;
constexpr qreal keySwatch = 26;
constexpr qreal keySwatchGap = 7;
constexpr qreal keyItemGap = 18;
constexpr qreal keyRowGap = 12;
constexpr qreal keyMargin = 12; // from the picture's edges
constexpr qreal keyClearance = 24; // from the disc's rim

qreal periodCentre(int index)
{
    return index * periodDegrees;
}

qreal periodStart(int index)
{
    return periodCentre(index) - periodDegrees / 2;
}

QColor phaseFill(Phase phase)
{
    switch (phase) {
    case Phase::Wood:
        return Palette::woodFill;
    case Phase::Fire:
        return Palette::fireFill;
    case Phase::Earth:
        return Palette::earthFill;
    case Phase::Metal:
        return Palette::metalFill;
    case Phase::Water:
        return Palette::waterFill;
    }
    return Palette::metalFill;
}

QColor phaseText(Phase phase)
{
    switch (phase) {
    case Phase::Earth:
        return Palette::earthText;
    case Phase::Metal:
        return Palette::metalText;
    default:
        return Palette::lightText;
    }
}

// Centres the ink of `text` on `centre`. Using the glyph outlines rather
// than font metrics keeps single characters and digits optically centred.
void drawCentredText(
    QPainter &painter, const QFont &font, QStringView text, QPointF centre, const QColor &colour)
{
    QPainterPath path;
    path.addText(0, 0, font, text.toString());
    path.translate(centre - path.boundingRect().center());
    painter.fillPath(path, colour);
}

void drawRadialLine(
    QPainter &painter, qreal innerRadius, qreal outerRadius, qreal angle, const QPen &pen)
{
    painter.setPen(pen);
    painter.drawLine(Geometry::polar(innerRadius, angle), Geometry::polar(outerRadius, angle));
}

void drawBackground(QPainter &painter)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::paper);
    painter.drawEllipse(Geometry::circleRect(discRadius));
}

// Rings are whole wedges down to the centre, each inner ring over the outer, as rings that merely
// touched would leave an antialiasing seam; the dividers hide the seams between sectors.
void drawOrganRing(QPainter &painter)
{
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < int(periods.size()); ++i) {
        painter.setBrush(phaseFill(periods[i].phase));
        painter.drawPath(
            Geometry::sector(organOuterRadius, periodStart(i), periodStart(i) + periodDegrees));
    }
    const QPen divider(Palette::paper, organDividerWidth, Qt::SolidLine, Qt::FlatCap);
    for (int i = 0; i < int(periods.size()); ++i)
        drawRadialLine(painter, branchOuterRadius, organOuterRadius, periodStart(i), divider);
}

void drawBranchRing(QPainter &painter)
{
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < int(periods.size()); ++i) {
        painter.setBrush(i % 2 == 0 ? Palette::branchLight : Palette::branchDeep);
        painter.drawPath(
            Geometry::sector(branchOuterRadius, periodStart(i), periodStart(i) + periodDegrees));
    }
    const QPen divider(Palette::softLine, branchDividerWidth, Qt::SolidLine, Qt::FlatCap);
    for (int i = 0; i < int(periods.size()); ++i)
        drawRadialLine(painter, branchInnerRadius, branchOuterRadius, periodStart(i), divider);
}

void drawCentre(QPainter &painter)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::mist);
    painter.drawEllipse(Geometry::circleRect(branchInnerRadius));

    painter.setBrush(Palette::paper);
    painter.drawEllipse(Geometry::circleRect(taijiRadius));
    painter.setBrush(Palette::ink);
    painter.drawPath(Geometry::taijiDarkHalf(taijiRadius));

    // The dot of yang inside the dark head, the dot of yin inside the light.
    const qreal eyeRadius = taijiRadius * taijiEyeRatio;
    painter.setBrush(Palette::paper);
    painter.drawEllipse(Geometry::circleRect(eyeRadius, { 0, -taijiRadius / 2 }));
    painter.setBrush(Palette::ink);
    painter.drawEllipse(Geometry::circleRect(eyeRadius, { 0, taijiRadius / 2 }));

    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Palette::ink, taijiOutlineWidth));
    painter.drawEllipse(Geometry::circleRect(taijiRadius));
}

void drawRingLines(QPainter &painter)
{
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Palette::rim, ringLineWidth));
    painter.drawEllipse(Geometry::circleRect(branchInnerRadius));
    painter.drawEllipse(Geometry::circleRect(organOuterRadius));
    painter.setPen(QPen(Palette::rim, rimPenWidth));
    painter.drawEllipse(Geometry::circleRect(discRadius - rimPenWidth / 2));
}

// Odd hours fall on period boundaries and carry a number; even hours mark
// the middle of a period.
void drawHours(QPainter &painter, const QFont &font)
{
    const QPen majorPen(Palette::rim, majorTickWidth, Qt::SolidLine, Qt::FlatCap);
    const QPen minorPen(Palette::softLine, minorTickWidth, Qt::SolidLine, Qt::FlatCap);
    const QFont hourFont = ArtFont::sized(font, hourPixelSize);

    for (int hour = 0; hour < hoursPerDay; ++hour) {
        const qreal angle = hour * hourDegrees;
        const bool boundary = hour % 2 == 1;
        const qreal length = boundary ? majorTickLength : minorTickLength;
        drawRadialLine(painter, organOuterRadius, organOuterRadius + length, angle,
            boundary ? majorPen : minorPen);
        if (boundary)
            drawCentredText(painter, hourFont, QString::number(hour),
                Geometry::polar(hourLabelRadius, angle), Palette::ink);
    }
}

// A two-character name is set upright as one word: across where the ring runs across the picture
// (near 12 and 6 o'clock), down where it runs up and down. Only the word is centred on its ink, so
// a light character such as 三 keeps its place in its em square instead of leaving the line.
void drawOrganName(QPainter &painter, const QFont &font, QStringView text, qreal clockDegrees,
    QPointF centre, const QColor &colour)
{
    if (text.size() == 1) {
        drawCentredText(painter, font, text, centre, colour);
        return;
    }
    const qreal radians = clockDegrees * std::numbers::pi / 180.0;
    const bool acrossThePicture = std::abs(std::cos(radians)) >= std::abs(std::sin(radians));
    const QFontMetricsF metrics(font);
    QPainterPath word;
    for (int i = 0; i < text.size(); ++i) {
        const QString character = text.mid(i, 1).toString();
        const qreal step = (i - (text.size() - 1) / 2.0) * organCharPitch;
        const qreal left = -metrics.horizontalAdvance(character) / 2;
        word.addText(
            acrossThePicture ? QPointF(step + left, 0) : QPointF(left, step), font, character);
    }
    word.translate(centre - word.boundingRect().center());
    painter.fillPath(word, colour);
}

void drawPeriodLabels(QPainter &painter, const QFont &font)
{
    const QFont organFont = ArtFont::sized(font, organPixelSize);
    const QFont branchFont = ArtFont::sized(font, branchPixelSize);
    for (int i = 0; i < int(periods.size()); ++i) {
        const Period &period = periods[i];
        drawOrganName(painter, organFont, period.organ, periodCentre(i),
            Geometry::polar(organLabelRadius, periodCentre(i)), phaseText(period.phase));
        drawCentredText(painter, branchFont, period.branch,
            Geometry::polar(branchLabelRadius, periodCentre(i)), Palette::branchText);
    }
}

struct KeyItem
{
    QStringView name;
    Phase phase;
};

// The ring's colours are the organs' phases, which are not the periods' own (子时 is water while
// its organ, the gallbladder, is wood), so the key names them as such. Rows are set right-aligned
// and stepped so that they follow the rim; false when a row would come near the disc.
bool drawKey(QPainter &painter, const QFont &font)
{
    const QFont keyFont = ArtFont::sized(font, keyPixelSize);
    const std::array<KeyItem, 2> upper { { { u"木", Phase::Wood }, { u"火", Phase::Fire } } };
    const std::array<KeyItem, 3> lower { {
        { u"土", Phase::Earth },
        { u"金", Phase::Metal },
        { u"水", Phase::Water },
    } };
    const qreal right = imageSize / 2.0 - keyMargin;
    const qreal rowHeight = std::max<qreal>(keySwatch, keyPixelSize);
    const qreal itemWidth = keySwatch + keySwatchGap + keyPixelSize;

    bool clear = true;
    auto place = [&](qreal width, qreal bottom) {
        const QRectF box(right - width, bottom - rowHeight, width, rowHeight);
        // The point of the box nearest the centre must stay off the disc.
        const QPointF nearest(std::clamp<qreal>(0, box.left(), box.right()),
            std::clamp<qreal>(0, box.top(), box.bottom()));
        clear = clear && std::hypot(nearest.x(), nearest.y()) >= discRadius + keyClearance;
        return box;
    };
    auto drawRow = [&](const auto &items, qreal bottom) {
        const qreal width = items.size() * itemWidth + (items.size() - 1) * keyItemGap;
        const QRectF row = place(width, bottom);
        qreal x = row.left();
        for (const KeyItem &item : items) {
            const QRectF swatch(x, row.center().y() - keySwatch / 2, keySwatch, keySwatch);
            painter.setPen(QPen(Palette::rim, 1.5));
            painter.setBrush(phaseFill(item.phase));
            painter.drawRoundedRect(swatch, 5, 5);
            drawCentredText(painter, keyFont, item.name,
                { swatch.right() + keySwatchGap + keyPixelSize / 2.0, row.center().y() },
                Palette::ink);
            x += itemWidth + keyItemGap;
        }
        return row;
    };

    const QRectF lowerRow = drawRow(lower, imageSize / 2.0 - keyMargin);
    const QRectF upperRow = drawRow(upper, lowerRow.top() - keyRowGap);
    const QString title = u"脏腑五行"_s;
    const QFontMetricsF metrics(keyFont);
    const QRectF titleRow = place(metrics.horizontalAdvance(title), upperRow.top() - keyRowGap);
    drawCentredText(painter, keyFont, title, titleRow.center(), Palette::ink);
    return clear;
}

} // namespace

QString allLabelText()
{
    QString text = u"0123456789脏腑五行木火土金水"_s;
    for (const Period &period : periods)
        text += period.branch.toString() + period.organ.toString();
    return text;
}

QImage render(const QFont &font)
{
    QImage image(imageSize, imageSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(imageSize / 2.0, imageSize / 2.0);

    drawBackground(painter);
    drawOrganRing(painter);
    drawBranchRing(painter);
    drawCentre(painter);
    drawRingLines(painter);
    drawHours(painter, font);
    drawPeriodLabels(painter, font);
    const bool keyFits = drawKey(painter, font);
    painter.end();
    if (!keyFits)
        return {};

    return StraightAlpha::fromPremultiplied(image);
}

} // namespace ClockChart
