#pragma once

#include <QPainterPath>
#include <QRectF>
#include <QTransform>

#include <vector>

class QPainter;

// The three ways the figure is shown. Figure space is shared by all of them:
// the top of the head is at y = 0, the soles at y = 800 (eight head heights),
// the body stands on x = 0.
//  Front: facing the reader, arms a little away from the body, palms forward.
//         +x is the figure's left side.
//  Back:  seen from behind, same pose; +x is the figure's right side.
//  Side:  the figure's right side, facing +x, the arm swung forward so that
//         the armpit and the flank stay in sight.
//  Medial: the inner side of the left leg, seen from the right; the same
//         profile as Side without the arm, with the inner ankle and the arch.
//         Only meant for close-ups of the foot and ankle.
enum class View { Front, Back, Side, Medial };

// Smallest rectangle holding the whole figure in the given view.
QRectF figureBounds(View view);

// The body's outer silhouette (used for clipping shading and for hit tests).
QPainterPath figureSilhouette(View view);

// The figure split into the parts a label has to keep to: each arm drawn
// (with its hand) and the rest (head, trunk and legs). A point's label and
// leader stay off every part but the one the point is on.
struct FigurePart
{
    const char *name; // "the left arm", from the figure's point of view
    QPainterPath area; // figure space
};
std::vector<FigurePart> figureParts(View view);

// The device area covered by the lines the figure is drawn with, outlines
// and interior lines or only the outlines, as drawn through toDevice with
// the given width: text laid over one of them is hard to read.
QPainterPath figureLineArea(
    View view, const QTransform &toDevice, double width, bool outlinesOnly = false);

// Small things on the figure that a label's text and leader keep off, so
// that nobody reads a leader as pointing at them: the eyes.
std::vector<FigurePart> figureFeatures(View view);

// A place on the arm of the +x side (front/back) or the near arm (side).
// s runs from the shoulder (0) over the elbow crease (1) to the wrist crease
// (2); across goes from -1 to 1 over the width of the limb, +1 being the
// thumb side (front/back: the outer edge; side: the front edge).
QPointF armPoint(View view, double s, double across);

// A place on the same hand in its own frame: u across the hand in figure
// units, thumb side positive; v from the wrist crease towards the fingertips
// (the middle fingertip is at v = 87).
QPointF handPoint(View view, double u, double v);

// Draws the figure; the painter's transform maps figure space to the device.
// Pens are cosmetic, so line weights stay the same in magnified insets.
void drawFigure(QPainter &painter, View view);
