#pragma once

#include "figure.h"

#include <QColor>
#include <QPointF>
#include <QRectF>

#include <vector>

// One step along a drawn line: either an acupoint (number > 0) or a bend the
// line passes through between points (number == 0). A point drawn again in a
// later stroke of the same view may leave its position out; it is looked up.
struct Node
{
    int number = 0;
    const char *name = nullptr;
    QPointF pos;
    bool known = true; // false: take pos from the earlier node with this number
    bool hidden = false; // the stretch leading here runs under the body: dashed
};

// Helpers that keep the tables readable.
inline Node pt(int number, const char *name, QPointF pos)
{
    return { number, name, pos };
}
inline Node via(QPointF pos)
{
    return { 0, nullptr, pos };
}
inline Node again(int number)
{
    return { number, nullptr, {}, false };
}
inline Node behind(Node n)
{
    n.hidden = true;
    return n;
}

// A continuous stretch of the pathway as seen in one view.
struct Stroke
{
    View view;
    std::vector<Node> nodes;
    // Drawn on both halves of the body, the second mirrored across the midline, where one half
    // alone would misinform (the back's two lines); the tables place the half at +x.
    bool bothSides = false;
};

// Where the figure appears on the chart: the part of figure space shown
// (source) fitted into a rectangle of the 526 x 605 picture (target).
struct Panel
{
    View view;
    QRectF source;
    QRectF target;
    const char *caption = nullptr; // insets only
    bool inset = false;
    // Where the inset's subject sits on the main figure, in the main view's
    // figure space; when empty and the views agree, the source is used.
    QRectF markOnMain = {};
    // Where the dashed line leaves that mark and meets the inset's frame, as fractions of each
    // rectangle's width and height (0 or 1 is on an edge); negative for the middles of the two
    // sides that face each other.
    QPointF joinOnMark = { -1, -1 };
    QPointF joinOnInset = { -1, -1 };
};

// A point whose name is written in the given panel, exactly where its offsets put it: a label
// that would mislead fails the checks in chart.cpp rather than being moved.
struct Label
{
    int panel;
    int number;
    double dx; // the text ends at the anchor (dot + offset, px) when < 0, starts there when > 0
    double dy; // with dx == 0 the text is centred above the anchor when dy < 0, else below it
    bool stacked = false; // 起： or 止： on a line of its own, for a gap too narrow for the whole
};

// Where the pathway meets another channel: where the channel before it in the cycle hands over
// (From), where this one passes on to the next (To), or where it crosses to the other side of the
// body (Across). Drawn as a small ring at the place, in the other channel's colour, with its text
// (接三焦经·丝竹空, 交肝经·大敦, 交人中) where the offsets put it, as for a label, and a dashed
// stub from this channel's point to the ring. On the surface the place is the other channel's
// point, inside it is the organ (心中), and the stub is left out.
struct Junction
{
    enum Kind { From, To, Across };
    Kind kind;
    int panel;
    int number; // this channel's point the stub leaves from; 0 for none
    const char *place; // 丝竹空, 心中, 人中
    QPointF at; // the place, in the panel's figure space
    double dx; // the text, from the ring, as Label's dx and dy
    double dy;
    std::vector<QPointF> via = {}; // bends of the stub from the point to the ring
    bool stacked = false; // the place on a line of its own, below the channel
    bool stub = true; // false where the stub would lie along this channel's own pathway
};

struct Meridian
{
    int period; // 1 = 子时 … 12 = 亥时
    const char *name; // 足少阳胆经
    const char *branch; // 子时
    const char *hours; // 23点至1点
    const char *organ; // 胆
    const char *phase; // 木
    QColor color;
    int pointCount; // the standard number of points on one side
    std::vector<Panel> panels;
    std::vector<Stroke> strokes;
    std::vector<Label> labels;
    std::vector<Junction> junctions = {}; // one From and one To, and any Across
};

// The twelve meridians in the order of the day, starting at 子时.
const std::vector<Meridian> &meridians();
