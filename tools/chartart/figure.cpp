#include "figure.h"

#include "smoothpath.h"

#include <QPainter>
#include <QPainterPathStroker>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

const QColor skinColor(0xf4, 0xdd, 0xc4);
const QColor skinShade(0xc9, 0x93, 0x6c, 70);
const QColor hairColor(0xcf, 0xbd, 0xa9);
const QColor outlineColor(0x5a, 0x42, 0x31);
const QColor detailColor(0xa0, 0x80, 0x68);

constexpr double outlineWidth = 1.25;
constexpr double detailWidth = 0.85;

double radians(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
}

QPointF along(double degreesFromVertical)
{
    const double a = radians(degreesFromVertical);
    return { std::sin(a), std::cos(a) };
}

// Perpendicular to along(), pointing to +x when the direction points down.
QPointF across(double degreesFromVertical)
{
    const double a = radians(degreesFromVertical);
    return { std::cos(a), -std::sin(a) };
}

void append(Knots &to, const Knots &from)
{
    to.insert(to.end(), from.begin(), from.end());
}

// The hand in its own frame: u across it (thumb side positive), v from the wrist crease towards
// the fingertips. The outline runs from the thumb side of the wrist round the fingers and back.

// clang-format off
const Knots handOutline = {
    { 13.0, 0 }, { 16.0, 10 }, { 19.5, 20 }, { 22.5, 29 }, { 24.0, 39 },
    { 23.6, 48 }, { 21.6, 54 }, { 18.0, 56.6 }, { 14.6, 54 }, { 13.2, 47 },
    { 12.2, 40, true },
    // index finger
    { 13.6, 50 }, { 14.6, 63 }, { 14.3, 75 }, { 12.4, 80.2 }, { 8.8, 81.2 },
    { 6.4, 77.5 }, { 5.9, 70 }, { 5.5, 61.5, true },
    // middle finger
    { 5.0, 70 }, { 4.9, 79 }, { 3.6, 85.6 }, { 0.2, 87.2 }, { -3.4, 85.3 },
    { -4.5, 80 }, { -4.7, 71 }, { -4.9, 63, true },
    // ring finger
    { -5.4, 71 }, { -5.6, 78 }, { -7.3, 82.6 }, { -10.1, 82.7 }, { -12.0, 79 },
    { -12.4, 71 }, { -12.6, 62.5, true },
    // little finger and the ulnar edge of the palm
    { -13.2, 67 }, { -13.6, 72.5 }, { -15.6, 75.8 }, { -18.3, 74.3 }, { -19.6, 69.5 },
    { -19.9, 60 }, { -19.2, 48 }, { -17.6, 32 }, { -15.2, 14 }, { -13.0, 0 },
};

// Finger clefts continue as fine lines up to the knuckles.
const std::vector<std::pair<QPointF, QPointF>> handFingerLines = {
    { { 5.5, 61.5 }, { 5.1, 52 } },
    { { -4.9, 63 }, { -4.7, 54 } },
    { { -12.6, 62.5 }, { -12.5, 55 } },
};
// clang-format on

struct HandPlacement
{
    QPointF wrist;
    double angle; // degrees from vertical, towards +x
    bool thumbToPlusX;
};

QPointF placeOnHand(const HandPlacement &h, QPointF local)
{
    const QPointF u = across(h.angle) * (h.thumbToPlusX ? 1.0 : -1.0);
    return h.wrist + u * local.x() + along(h.angle) * local.y();
}

Knots handKnots(const HandPlacement &h)
{
    Knots out;
    for (const Knot &k : handOutline) {
        const QPointF p = placeOnHand(h, k.point());
        out.push_back({ p.x(), p.y(), k.corner });
    }
    return out;
}

// The arm: an axis through shoulder, elbow and wrist, with the half-width of each edge given at
// stations along it; s runs 0..1 on the upper arm, 1..2 on the forearm.

struct Station
{
    double s;
    double radius;
};

struct Arm
{
    QPointF shoulder, elbow, wrist;
};

QPointF limbPoint(const Arm &arm, double s, double radius)
{
    const QPointF upper = arm.elbow - arm.shoulder;
    const QPointF lower = arm.wrist - arm.elbow;
    auto normalOf = [](QPointF d) {
        const double len = std::hypot(d.x(), d.y());
        return QPointF(d.y() / len, -d.x() / len);
    };
    const QPointF nUpper = normalOf(upper);
    const QPointF nLower = normalOf(lower);
    QPointF axis;
    QPointF normal;
    if (s <= 1.0) {
        axis = arm.shoulder + upper * s;
        // Blend the normal over the last fifth so the elbow turns smoothly.
        const double t = std::clamp((s - 0.8) / 0.4, 0.0, 0.5);
        normal = nUpper * (1 - t) + nLower * t;
    } else {
        axis = arm.elbow + lower * (s - 1.0);
        const double t = std::clamp((s - 1.0) / 0.4 + 0.5, 0.5, 1.0);
        normal = nUpper * (1 - t) + nLower * t;
    }
    normal /= std::hypot(normal.x(), normal.y());
    return axis + normal * radius;
}

Knots armEdge(const Arm &arm, const std::vector<Station> &stations, double side)
{
    Knots out;
    for (const Station &st : stations) {
        const QPointF p = limbPoint(arm, st.s, side * st.radius);
        out.push_back({ p.x(), p.y() });
    }
    return out;
}

// Front and back share one silhouette, mirrored from its half at x > 0: from the crown over the
// shoulder, round the arm and the hand, down the flank and the leg and up its inside to the crotch.

// clang-format off
const Arm frontArm = { { 78, 160 }, { 121, 297 }, { 162, 402 } };
const HandPlacement frontHand = { { 162, 402 }, 21.0, true };

// The arm of the +x side from the outer edge below the shoulder round the hand
// to the inner edge above the armpit.
Knots frontArmKnots()
{
    Knots k = armEdge(frontArm,
                      { { 0.14, 22.5 }, { 0.32, 22 }, { 0.56, 20.5 }, { 0.8, 18.8 },
                        { 1.0, 18.2 }, { 1.18, 19.2 }, { 1.42, 16.8 }, { 1.72, 13.6 },
                        { 1.93, 12.6 } },
                      1.0);
    append(k, handKnots(frontHand));
    append(k, armEdge(frontArm,
                      { { 1.93, 12.4 }, { 1.72, 13.2 }, { 1.45, 15.6 }, { 1.16, 17.4 },
                        { 1.0, 17.2 }, { 0.78, 17.2 }, { 0.52, 18.4 } },
                      -1.0));
    return k;
}

const Knot frontArmpit = { 73.0, 196.5, true };

Knots frontRightHalf()
{
    Knots k = {
        { 0, 0 }, { 17, 2 }, { 29, 9.5 }, { 35.5, 21 }, { 37.5, 35 },
        { 37.2, 45.5, true },
        // ear
        { 39.8, 45.2 }, { 42.2, 49 }, { 42.6, 57 }, { 41.4, 65.5 },
        { 38.8, 71.5 }, { 36.4, 72.5, true },
        // cheek and jaw down to where the neck comes out from under it
        { 34.4, 80 }, { 30.0, 87.5 }, { 22.0, 94.5, true },
        // neck and the slope of the trapezius
        { 19.6, 104 }, { 19.4, 116 }, { 22.5, 126 }, { 34, 133.5 },
        { 54, 138.5 }, { 73, 144 }, { 86, 150.5 }, { 96, 159 },
    };
    append(k, frontArmKnots());
    // armpit, flank, outer leg, foot, inner leg
    append(k, {
        frontArmpit,
        { 72.5, 212 }, { 71.5, 238 }, { 67.5, 264 }, { 61.5, 289 },
        { 62.0, 314 }, { 67.5, 340 }, { 74.5, 368 }, { 77.0, 395 },
        { 76.0, 430 }, { 72.5, 480 }, { 67.0, 530 }, { 63.5, 562 },
        { 62.5, 584 }, { 63.8, 610 }, { 64.0, 640 }, { 60.0, 682 },
        { 55.0, 722 }, { 53.0, 748 }, { 55.6, 760 }, { 59.0, 774 },
        { 62.8, 786 }, { 63.4, 795 }, { 60.0, 800.6 }, { 50, 802.8 },
        { 38, 803.6 }, { 26, 803.4 }, { 19.4, 800.4 }, { 17.4, 794 },
        { 18.0, 785 }, { 21.6, 774 }, { 25.6, 761 }, { 27.4, 751 },
        { 29.2, 738 }, { 28.2, 700 },
        { 24.0, 652 }, { 23.6, 620 }, { 22.0, 590 }, { 22.8, 565 },
        { 21.5, 530 }, { 15.0, 482 }, { 8.5, 442 }, { 2.5, 411 },
        { 0, 410, true },
    });
    return k;
}

Knots closedSymmetric(const Knots &rightHalf)
{
    // rightHalf runs from the top centre to the bottom centre; the left half
    // comes back up, skipping the two knots on the axis.
    Knots k = rightHalf;
    Knots left = mirrored(rightHalf);
    for (int i = int(left.size()) - 2; i >= 1; --i)
        k.push_back(left[i]);
    return k;
}

QPainterPath frontSilhouette()
{
    return smoothPath(closedSymmetric(frontRightHalf()), true);
}
// clang-format on

// Side view, facing +x. The body outline runs clockwise from the crown over
// the face, down the front, under the foot and up the back; the near arm is a
// separate shape drawn over it.

// clang-format off
Knots sideBody()
{
    return {
        { -4, 0 }, { 14, 3 }, { 28, 11 }, { 36, 22 }, { 40, 34 }, { 41.6, 42 },
        { 39.2, 49 },
        // nose, lips, chin
        { 42.6, 57 }, { 47, 65 }, { 48.6, 68.6 }, { 46.2, 71.6 },
        { 41.6, 72.6, true }, { 42.6, 76 }, { 42.9, 78.6 }, { 41.4, 80.2, true },
        { 42.1, 82.6 }, { 40.6, 85.6 }, { 38.6, 88.2 }, { 40.6, 94 },
        { 39.0, 99 }, { 34.0, 101.6 }, { 26, 103.2 }, { 18, 105.4 },
        { 14.0, 107.5, true },
        // throat and front of the trunk
        { 14.2, 116 }, { 16.4, 127 }, { 21.5, 137 }, { 33, 150 }, { 44, 168 },
        { 51.5, 190 }, { 54.2, 208 }, { 51.6, 224 }, { 45.6, 240 }, { 42.0, 258 },
        { 41.4, 280 }, { 44.0, 304 }, { 44.6, 328 }, { 41.4, 356 }, { 35.4, 380 },
        { 31.0, 398 }, { 32.0, 412 },
        // front of the leg
        { 38, 440 }, { 40.5, 468 }, { 38.4, 508 }, { 32.6, 545 }, { 29.6, 565 },
        { 32.4, 580 }, { 29.2, 596 }, { 25.0, 612 }, { 22.0, 650 }, { 19.0, 700 },
        { 16.8, 740 }, { 17.4, 761 },
        // foot
        { 26, 771.5 }, { 45, 781 }, { 62, 788 }, { 76, 793.2 }, { 83.2, 797.4 },
        { 82.4, 801.4, true }, { 70, 802.8 }, { 40, 803.2 }, { 10, 803.2 },
        { -14, 802.4 }, { -21.6, 796 }, { -23.8, 786 },
        // back of the leg
        { -20.4, 768 }, { -17.8, 750 }, { -19.4, 725 }, { -27.6, 682 }, { -34.4, 648 },
        { -35.6, 626 }, { -31.0, 600 }, { -27.0, 580 }, { -29.6, 550 }, { -35.4, 500 },
        { -41.0, 456 }, { -46.4, 426 },
        // buttock, back, nape, back of the head
        { -55.4, 402 }, { -59.0, 374 }, { -56.4, 346 }, { -48.0, 320 }, { -43.0, 295 },
        { -44.2, 265 }, { -49.0, 235 }, { -54.0, 205 }, { -55.0, 180 }, { -51.6, 160 },
        { -44.4, 144 }, { -35.4, 128 }, { -29.6, 113 }, { -30.2, 102 }, { -37.6, 92 },
        { -44.6, 80 }, { -47.8, 62 }, { -46.0, 42 }, { -39.0, 23 }, { -26, 8 },
    };
}

// The medial side of the foot keeps its arch off the ground.
Knots medialBody()
{
    Knots k = sideBody();
    Knots out;
    for (const Knot &knot : k) {
        if (knot.y > 802 && knot.x > -10 && knot.x < 75)
            continue;
        out.push_back(knot);
        if (knot.corner && knot.y > 800) {
            append(out, { { 66, 802.8 }, { 52, 801.6 }, { 36, 798.2 }, { 16, 797.4 },
                          { 1, 800.6 } });
        }
    }
    return out;
}

const Arm sideArm = { { -2, 166 }, { 79, 274 }, { 88, 390 } };
const HandPlacement sideHand = { { 88, 390 }, 5.0, true };

Knots sideArmKnots()
{
    // Deltoid cap, from behind the shoulder over the top to the front.
    Knots k = { { -27.0, 186 }, { -28.0, 168 }, { -21, 152 }, { -7, 144 }, { 8, 144.5 },
                { 19, 151 } };
    append(k, armEdge(sideArm,
                      { { 0.16, 25.0 }, { 0.34, 23.2 }, { 0.6, 21.2 }, { 0.84, 18.8 },
                        { 1.0, 18.4 }, { 1.2, 19.4 }, { 1.52, 16.0 }, { 1.93, 12.6 } },
                      1.0));
    append(k, handKnots(sideHand));
    append(k, armEdge(sideArm,
                      { { 1.93, 12.4 }, { 1.55, 14.6 }, { 1.22, 17.0 }, { 1.0, 19.8 },
                        { 0.78, 19.8 }, { 0.48, 22.0 }, { 0.26, 23.0 } },
                      -1.0));
    k.back().corner = true;
    return k;
}
// clang-format on

// Interior lines.

using Line = Knots;

void strokeLines(QPainter &p, const std::vector<Line> &lines, double width, const QColor &color)
{
    QPen pen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    pen.setCosmetic(true);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    for (const Line &l : lines)
        p.drawPath(smoothPath(l, false));
}

std::vector<Line> bothSides(const std::vector<Line> &rightSide)
{
    std::vector<Line> out = rightSide;
    for (const Line &l : rightSide)
        out.push_back(mirrored(l));
    return out;
}

std::vector<Line> handLines(const HandPlacement &h)
{
    std::vector<Line> out;
    for (const auto &[a, b] : handFingerLines) {
        const QPointF pa = placeOnHand(h, a);
        const QPointF pb = placeOnHand(h, b);
        out.push_back({ { pa.x(), pa.y() }, { pb.x(), pb.y() } });
    }
    return out;
}

HandPlacement mirroredHand(HandPlacement h)
{
    h.wrist.setX(-h.wrist.x());
    h.angle = -h.angle;
    h.thumbToPlusX = !h.thumbToPlusX;
    return h;
}

QPainterPath filledShape(const Knots &k)
{
    return smoothPath(k, true);
}

void fillShape(QPainter &p, const QPainterPath &path, const QColor &color)
{
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPath(path);
}

void drawDot(QPainter &p, QPointF c, double r, const QColor &color)
{
    fillShape(
        p,
        [&] {
            QPainterPath path;
            path.addEllipse(c, r, r);
            return path;
        }(),
        color);
}

// Soft rim shading inside a closed shape gives the flat figure some volume.
void shadeInside(QPainter &p, const QPainterPath &shape)
{
    p.save();
    p.setClipPath(shape, Qt::IntersectClip);
    QPen pen(skinShade, 9.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    pen.setCosmetic(true);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);
    QPen inner(QColor(skinShade.red(), skinShade.green(), skinShade.blue(), 40), 4.0);
    inner.setCosmetic(true);
    p.setPen(inner);
    p.drawPath(shape);
    p.restore();
}

void outline(QPainter &p, const QPainterPath &shape)
{
    QPen pen(outlineColor, outlineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    pen.setCosmetic(true);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);
}

// clang-format off
// Interior lines: fine ones in the detail colour, faint ones (the midline) lighter.
struct FigureLines
{
    std::vector<Line> fine;
    std::vector<Line> faint;
};

FigureLines frontBackLines(bool front)
{
    FigureLines lines;
    std::vector<Line> &fine = lines.fine;
    std::vector<Line> &faint = lines.faint;

    // Inner ear.
    fine.push_back({ { 38.6, 49.5 }, { 40.4, 55 }, { 39.8, 63 }, { 38.4, 68 } });
    fine.push_back(mirrored(fine.back()));

    // Hands and the crease of the elbow (front) or the point of the elbow (back).
    for (const Line &l : handLines(frontHand))
        fine.push_back(l);
    for (const Line &l : handLines(mirroredHand(frontHand)))
        fine.push_back(l);

    std::vector<Line> sides;
    if (front) {
        // Face.
        sides.push_back({ { 6.5, 40.5 }, { 13.5, 37.6 }, { 22.5, 39.2 } });               // brow
        sides.push_back({ { 8.0, 47.4 }, { 14.0, 44.6 }, { 21.6, 46.8 } });               // upper lid
        sides.push_back({ { 9.6, 48.6 }, { 15.0, 49.6 }, { 20.6, 47.8 } });               // lower lid
        sides.push_back({ { 22.0, 94.5 }, { 12.0, 100.8 }, { 0, 102.6 } });               // jaw
        sides.push_back({ { 17.6, 98 }, { 12.0, 116 }, { 5.0, 131 } });                   // neck muscle
        sides.push_back({ { 6.0, 135 }, { 24, 137.5 }, { 48, 140.5 }, { 70, 146 } });     // clavicle
        sides.push_back({ { 4.0, 214 }, { 22, 224 }, { 44, 224.5 }, { 62, 215 }, { 71.5, 200 } }); // pectoral
        sides.push_back({ { 3, 238 }, { 20, 250 }, { 38, 266 }, { 52, 286 } });           // rib margin
        sides.push_back({ { 62.5, 336 }, { 53, 361 }, { 45.5, 380 }, { 40, 387.2 }, { 34, 389.2 },
                          { 26, 390.8 }, { 15, 396.5 }, { 6, 405 } });                  // groin
        sides.push_back({ { 34, 566 }, { 34.5, 578 }, { 42, 586 }, { 50.5, 578 }, { 50, 565 }, { 42, 558 }, { 34, 566 } }); // kneecap
        sides.push_back({ { 53.4, 792 }, { 53, 801.6 } });                                // toes
        sides.push_back({ { 46.6, 792.5 }, { 46.2, 802.6 } });
        sides.push_back({ { 39.6, 792.5 }, { 39.4, 803.2 } });
        sides.push_back({ { 31.6, 790.5 }, { 31.6, 803.4 } });
        sides.push_back({ { 21.6, 790 }, { 26, 787.5 }, { 31.6, 790.5 } });
        sides.push_back({ { 27.4, 760 }, { 31, 764 } });                                  // ankle
        sides.push_back({ { 114, 288 }, { 121, 294 }, { 128, 292 } });                   // elbow crease
        sides.push_back({ { 167.5, 434 }, { 161, 424 }, { 159, 411 } });                 // thenar crease
        fine.push_back({ { -5, 52 }, { -6.8, 64 }, { -8.6, 67.6 }, { -6, 70 }, { -2.8, 69.4 }, { 0, 70.6 },
                         { 2.8, 69.4 }, { 6, 70 }, { 8.6, 67.6 } });                     // nose
        fine.push_back({ { -9.5, 80 }, { -4, 79 }, { 0, 79.6 }, { 4, 79 }, { 9.5, 80 } });  // mouth
        fine.push_back({ { -6, 84.6 }, { 0, 86 }, { 6, 84.6 } });                         // lower lip
        faint.push_back({ { 0, 140 }, { 0, 236 } });                                     // sternum
        faint.push_back({ { 0, 248 }, { 0, 312 } });                                     // linea alba
        faint.push_back({ { 0, 328 }, { 0, 372 } });
        for (const Line &l : bothSides(sides))
            fine.push_back(l);
    } else {
        sides.push_back({ { 14.0, 96 }, { 10.5, 112 }, { 9.0, 126 } });                  // neck
        sides.push_back({ { 31, 150 }, { 32, 182 }, { 35, 212 }, { 40.5, 227, true }, { 50, 209 }, { 60, 184 } }); // scapula
        sides.push_back({ { 32, 166 }, { 47, 160 }, { 67, 152 } });                       // spine of scapula
        sides.push_back({ { 14, 360 }, { 15.5, 362 } });                                  // lumbar dimple
        sides.push_back({ { 3, 410 }, { 22, 418 }, { 44, 420 }, { 64, 412 } });           // gluteal fold
        sides.push_back({ { 30, 582 }, { 42, 585 }, { 55, 582 } });                       // back of knee
        sides.push_back({ { 28, 600 }, { 34, 640 }, { 38, 676 } });                       // calf heads
        sides.push_back({ { 58, 602 }, { 50, 640 }, { 44, 676 } });
        sides.push_back({ { 36, 730 }, { 38, 760 }, { 36, 784 } });                       // heel cord
        sides.push_back({ { 46, 730 }, { 45, 760 }, { 47, 784 } });
        sides.push_back({ { 32, 792 }, { 41, 801 }, { 51, 792 } });                       // heel
        sides.push_back({ { 122, 293 }, { 127, 300 }, { 122, 306 } });                    // elbow point
        for (const Line &l : bothSides(sides))
            fine.push_back(l);
        faint.push_back({ { 0, 128 }, { 0, 250 }, { 0, 366 } });                         // spine
        faint.push_back({ { 0, 366 }, { 0, 408 } });                                     // cleft
    }
    return lines;
}

void drawFrontBack(QPainter &p, bool front)
{
    const QPainterPath body = frontSilhouette();
    fillShape(p, body, skinColor);

    // Hair, clipped to the head.
    p.save();
    p.setClipPath(body, Qt::IntersectClip);
    if (front) {
        fillShape(p, filledShape({
            { 0, -6 }, { 30, 0 }, { 44, 18 }, { 39.5, 42, true }, { 36.5, 38 },
            { 34.5, 27 }, { 29, 21 }, { 17, 19 }, { 0, 20.5 }, { -17, 19 },
            { -29, 21 }, { -34.5, 27 }, { -36.5, 38 }, { -39.5, 42, true },
            { -44, 18 }, { -30, 0 },
        }), hairColor);
    } else {
        fillShape(p, filledShape({
            { 0, -6 }, { 30, 0 }, { 44, 18 }, { 40, 44, true }, { 36.5, 52 },
            { 35.2, 68 }, { 30, 80, true }, { 22, 84 }, { 12, 86.5 }, { 0, 87 },
            { -12, 86.5 }, { -22, 84 }, { -30, 80, true }, { -35.2, 68 }, { -36.5, 52 },
            { -40, 44, true }, { -44, 18 }, { -30, 0 },
        }), hairColor);
    }
    p.restore();

    shadeInside(p, body);

    const FigureLines lines = frontBackLines(front);
    strokeLines(p, lines.faint, detailWidth * (front ? 0.8 : 1.0),
                front ? detailColor.lighter(115) : detailColor);
    strokeLines(p, lines.fine, detailWidth, detailColor);
    if (front) {
        // Eyes, nipples and navel.
        for (double s : { 1.0, -1.0 }) {
            drawDot(p, { s * 15.0, 46.9 }, 2.3, outlineColor);
            drawDot(p, { s * 40.0, 210.0 }, 2.4, QColor(0xc0, 0x8a, 0x70));
        }
        QPainterPath navel;
        navel.addEllipse(QPointF(0, 320), 2.6, 3.4);
        p.save();
        QPen pen(detailColor, detailWidth);
        pen.setCosmetic(true);
        p.setPen(pen);
        p.drawPath(navel);
        p.restore();
    }

    outline(p, body);
}

std::vector<Line> sideLines()
{
    std::vector<Line> fine = {
        { { 29, 41.5 }, { 34, 39.8 }, { 39, 41.2 } },                          // brow
        { { 32, 46.2 }, { 35.6, 44.8 }, { 38.6, 46.8 } },                      // upper lid
        { { 38.6, 46.8 }, { 35.8, 48.8 }, { 33.2, 48.6 } },                    // lower lid
        { { 41.2, 68.6 }, { 43.8, 67.8 }, { 45.6, 70.4 } },                    // nostril
        { { 41.4, 80.2 }, { 37.4, 80.6 } },                                    // mouth
        { { 24, 102.4 }, { 10, 99.6 }, { 0.5, 95 }, { -2.6, 87 }, { -3, 77 } }, // jaw
        { { -3, 90 }, { 7, 106 }, { 14, 124 }, { 18.5, 136 } },                // neck muscle
        { { -14, 104 }, { -12, 126 }, { -8, 140 } },                           // trapezius
        { { -42.4, 421 }, { -32, 424 }, { -22, 422 } },                        // gluteal fold
        { { 22, 568 }, { 18.5, 580 }, { 22, 593 } },                           // kneecap
        { { -24.4, 580 }, { -14, 578 } },                                      // back of knee
        { { -8, 762 }, { -3.5, 757.5 }, { 1, 762 }, { -3.5, 767 }, { -8, 762 } }, // outer ankle
        { { 62, 790 }, { 64.4, 796 }, { 63.4, 802 } },                         // little toe
        { { 70, 792 }, { 71.6, 797 }, { 71, 802.4 } },
    };
    // Ear.
    fine.push_back({ { -1.6, 52 }, { -3, 46.4 }, { -10, 44.6 }, { -15.6, 49 }, { -16.6, 58 },
                     { -14.4, 68 }, { -9.6, 74.6 }, { -4.4, 75 }, { -2.6, 70 }, { -1, 64 },
                     { -1.6, 58 } });
    fine.push_back({ { -5, 51 }, { -10, 50 }, { -12.6, 56 }, { -11, 64 }, { -7.2, 67.6 } });
    return fine;
}

std::vector<Line> sideArmLines()
{
    std::vector<Line> armLines = handLines(sideHand);
    armLines.push_back({ { 63, 283 }, { 66, 290 }, { 66, 298 } }); // elbow point
    armLines.push_back({ { -9, 150 }, { 2, 158 }, { 8, 172 } });     // deltoid
    return armLines;
}

void drawSide(QPainter &p)
{
    const QPainterPath body = smoothPath(sideBody(), true);
    const QPainterPath arm = smoothPath(sideArmKnots(), true);

    fillShape(p, body, skinColor);
    p.save();
    p.setClipPath(body, Qt::IntersectClip);
    fillShape(p, filledShape({
        { 44, 6 }, { 36, 19.5, true }, { 22, 24 }, { 10, 32 }, { 4.5, 41 },
        { 5.2, 52 }, { 3.5, 58, true }, { 0.5, 50 }, { -6, 44 }, { -14, 45 },
        { -18.5, 56 }, { -20, 71 }, { -23.5, 81 }, { -30, 86.5 }, { -40, 89, true }, { -60, 87 },
        { -60, -10 }, { 10, -14 },
    }), hairColor);
    p.restore();
    shadeInside(p, body);

    strokeLines(p, sideLines(), detailWidth, detailColor);
    drawDot(p, { 36.4, 46.9 }, 1.7, outlineColor);
    outline(p, body);

    fillShape(p, arm, skinColor);
    shadeInside(p, arm);
    strokeLines(p, sideArmLines(), detailWidth, detailColor);
    outline(p, arm);
}
// clang-format on

// clang-format off
std::vector<Line> medialLines()
{
    return {
        { { 22, 568 }, { 18.5, 580 }, { 22, 593 } },                        // kneecap
        { { -3, 752 }, { 2, 746.5 }, { 7, 752 }, { 2, 757.5 }, { -3, 752 } }, // inner ankle
        { { 58, 789 }, { 61, 795 }, { 62, 800 } },                           // big toe joint
        { { -12, 797 }, { 14, 793.5 }, { 36, 794.6 }, { 56, 799 } },          // sole edge
        { { -11.6, 757 }, { -14, 770 }, { -18, 790 } },                      // heel cord
    };
}

void drawMedial(QPainter &p)
{
    const QPainterPath body = smoothPath(medialBody(), true);
    fillShape(p, body, skinColor);
    shadeInside(p, body);
    strokeLines(p, medialLines(), detailWidth, detailColor);
    outline(p, body);
}
// clang-format on

double nominalArmRadius(double s)
{
    static const std::pair<double, double> table[] = {
        { 0.0, 22 },
        { 0.6, 20 },
        { 1.0, 18 },
        { 1.2, 18.5 },
        { 1.5, 15.5 },
        { 1.75, 13.5 },
        { 2.0, 12.5 },
    };
    for (size_t i = 1; i < std::size(table); ++i) {
        if (s <= table[i].first) {
            const double t = (s - table[i - 1].first) / (table[i].first - table[i - 1].first);
            return table[i - 1].second + t * (table[i].second - table[i - 1].second);
        }
    }
    return table[std::size(table) - 1].second;
}

} // namespace

QPointF armPoint(View view, double s, double across)
{
    const Arm &arm = view == View::Side ? sideArm : frontArm;
    return limbPoint(arm, s, across * nominalArmRadius(s));
}

QPointF handPoint(View view, double u, double v)
{
    return placeOnHand(view == View::Side ? sideHand : frontHand, { u, v });
}

QPainterPath figureSilhouette(View view)
{
    if (view == View::Medial)
        return smoothPath(medialBody(), true);
    if (view == View::Side) {
        QPainterPath body = smoothPath(sideBody(), true);
        body.addPath(smoothPath(sideArmKnots(), true));
        return body;
    }
    return frontSilhouette();
}

std::vector<FigurePart> figureParts(View view)
{
    // A label of a point near an arm's edge must not fail on a sliver of the
    // body left between the arm as outlined here and as drawn.
    auto grown = [](const QPainterPath &area) {
        QPainterPathStroker stroker;
        stroker.setWidth(4.0);
        return area.united(stroker.createStroke(area)).simplified();
    };
    if (view == View::Medial)
        return { { "the leg", figureSilhouette(view) } };
    if (view == View::Side) {
        const QPainterPath arm = smoothPath(sideArmKnots(), true);
        return { { "the right arm", arm },
            { "the body", smoothPath(sideBody(), true).subtracted(grown(arm)) } };
    }
    // The arm begins at the level of the armpit; the shoulder above it counts
    // with the trunk, as the points there do.
    Knots knots = frontArmKnots();
    knots.front().corner = true;
    knots.push_back(frontArmpit);
    QPainterPath below;
    below.addRect(QRectF(-400, frontArmpit.y, 800, 1000));
    const QPainterPath plusArm = smoothPath(knots, true).intersected(below);
    const QPainterPath minusArm = smoothPath(mirrored(knots), true).intersected(below);
    const bool front = view == View::Front;
    return { { front ? "the left arm" : "the right arm", plusArm },
        { front ? "the right arm" : "the left arm", minusArm },
        { "the body", frontSilhouette().subtracted(grown(plusArm)).subtracted(grown(minusArm)) } };
}

QPainterPath figureLineArea(View view, const QTransform &toDevice, double width, bool outlinesOnly)
{
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::RoundCap);
    auto area = [&](const std::vector<Line> &lines) {
        QPainterPath open;
        if (!outlinesOnly)
            for (const Line &l : lines)
                open.addPath(smoothPath(l, false));
        return stroker.createStroke(toDevice.map(open));
    };
    auto rim = [&](const QPainterPath &shape) { return stroker.createStroke(toDevice.map(shape)); };
    if (view == View::Front || view == View::Back) {
        const FigureLines l = frontBackLines(view == View::Front);
        return area(l.fine).united(area(l.faint)).united(rim(figureSilhouette(view)));
    }
    if (view == View::Medial)
        return area(medialLines()).united(rim(figureSilhouette(view)));
    // The near arm is drawn over the body and hides the body's lines under it.
    const QPainterPath arm = toDevice.map(smoothPath(sideArmKnots(), true));
    const QPainterPath body = area(sideLines()).united(rim(smoothPath(sideBody(), true)));
    return body.subtracted(arm)
        .united(area(sideArmLines()))
        .united(rim(smoothPath(sideArmKnots(), true)));
}

std::vector<FigurePart> figureFeatures(View view)
{
    auto eye = [](QPointF centre, double halfWidth, double halfHeight) {
        QPainterPath path;
        path.addEllipse(centre, halfWidth, halfHeight);
        return path;
    };
    if (view == View::Front) {
        // Brow and lids together: a leader between them still reads as pointing at the eye.
        QPainterPath both = eye({ 14.5, 44.4 }, 8.6, 6.2);
        both.addPath(eye({ -14.5, 44.4 }, 8.6, 6.2));
        // A name laid over a nipple or the navel reads as naming it.
        QPainterPath nipples = eye({ 40, 210 }, 2.6, 2.6);
        nipples.addPath(eye({ -40, 210 }, 2.6, 2.6));
        return { { "an eye", both }, { "a nipple", nipples },
            { "the navel", eye({ 0, 320 }, 2.8, 3.6) } };
    }
    if (view == View::Side)
        return { { "the eye", eye({ 35.6, 46.8 }, 3.4, 2.2) } };
    return {};
}

QRectF figureBounds(View view)
{
    return figureSilhouette(view).boundingRect();
}

void drawFigure(QPainter &painter, View view)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (view == View::Side)
        drawSide(painter);
    else if (view == View::Medial)
        drawMedial(painter);
    else
        drawFrontBack(painter, view == View::Front);
    painter.restore();
}
