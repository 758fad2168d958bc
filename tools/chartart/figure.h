#pragma once

#include <QPainterPath>
#include <QRectF>
#include <QTransform>

#include <vector>

class QPainter;

// The ways the figure is shown, all in one figure space: the crown at y = 0, the soles at y = 800
// (eight head heights), the body standing on x = 0.
enum class View {
    Front, // facing the reader, palms forward; +x is the figure's left
    Back, // the same pose from behind; +x is the figure's right
    Side, // the right side facing +x, the arm swung forward to show the armpit and flank
    Medial, // the inner side of the left leg, for close-ups of the inner ankle and the arch
};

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
// that nobody reads a leader as pointing at them: the eyes, nipples, navel.
std::vector<FigurePart> figureFeatures(View view);

// A place on the arm of the +x side (front, back) or the near arm (side): s runs from the shoulder
// (0) over the elbow crease (1) to the wrist crease (2), across from -1 to +1 over the limb's
// width, +1 on the thumb side.
QPointF armPoint(View view, double s, double across);

// A place on the same hand in its own frame: u across the hand in figure
// units, thumb side positive; v from the wrist crease towards the fingertips
// (the middle fingertip is at v = 87).
QPointF handPoint(View view, double u, double v);

// Draws the figure; the painter's transform maps figure space to the device.
// Pens are cosmetic, so line weights stay the same in magnified insets.
void drawFigure(QPainter &painter, View view);
