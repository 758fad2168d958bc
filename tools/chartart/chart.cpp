#include "chart.h"

#include "smoothpath.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <QSet>
#include <QStringDecoder>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {

const QColor paperColor(0xf6, 0xf0, 0xe3);
const QColor insetPaper(0xfb, 0xf8, 0xf1);
const QColor inkColor(0x3b, 0x2f, 0x27);
const QColor softInk(0x7a, 0x68, 0x5a);
const QColor ruleColor(0xc8, 0xb6, 0x9f);
const QColor leaderInk(0x5c, 0x4b, 0x3f);

constexpr double lineWidth = 2.3;
constexpr double textHalo = 2.6; // width of the paper edge round the glyphs
constexpr double dotRadius = 2.6;
constexpr double endRadius = 4.4;
// The figure's outlines as drawn (figure.cpp), for the checks.
constexpr double figureLineWidth = 1.25;
// How far a close-up's dashed frame and line keep from the figure's lines,
// and for how long at most the frame may run closer.
constexpr double markClearance = 1.5;
constexpr int longestAlongLine = 16;

struct ResolvedNode
{
    int number;
    QString name;
    QPointF pos; // figure space
    bool hidden;
};

struct ResolvedStroke
{
    View view;
    std::vector<ResolvedNode> nodes;
    int keyOffset = 0; // added to its points' numbers among the dots: mirroredKey for the copy
};

// The dots of a stroke's mirrored copy stand apart from those of the half the tables place.
constexpr int mirroredKey = 1000;

// Fills in repeated nodes; assumes checkMeridian() passed.
std::vector<ResolvedStroke> resolve(const Meridian &m)
{
    std::map<std::pair<int, int>, QPointF> known;
    QHash<int, QString> names;
    for (const Stroke &s : m.strokes)
        for (const Node &n : s.nodes)
            if (n.number > 0 && n.name)
                names.insert(n.number, QString::fromUtf8(n.name));

    std::vector<ResolvedStroke> out;
    for (const Stroke &s : m.strokes) {
        ResolvedStroke rs { s.view, {} };
        for (const Node &n : s.nodes) {
            QPointF pos = n.pos;
            const auto key = std::make_pair(int(s.view), n.number);
            if (n.number > 0 && !n.known)
                pos = known.at(key);
            else if (n.number > 0)
                known.emplace(key, pos);
            rs.nodes.push_back({ n.number, names.value(n.number), pos, n.hidden });
        }
        out.push_back(rs);
        if (s.bothSides) {
            for (ResolvedNode &n : rs.nodes)
                n.pos.setX(-n.pos.x());
            rs.keyOffset = mirroredKey;
            out.push_back(rs);
        }
    }
    return out;
}

QTransform panelTransform(const Panel &panel)
{
    const double scale = std::min(
        panel.target.width() / panel.source.width(), panel.target.height() / panel.source.height());
    QTransform t;
    t.translate(panel.target.center().x(), panel.target.center().y());
    t.scale(scale, scale);
    t.translate(-panel.source.center().x(), -panel.source.center().y());
    return t;
}

QFont makeFont(const QString &family, double pixelSize)
{
    QFont f(family);
    f.setPixelSize(int(std::lround(pixelSize)));
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

// Text with a thin paper-coloured halo so it stays readable over lines.
void drawHaloText(QPainter &p, const QPointF &baseline, const QString &text, const QFont &font,
    const QColor &color, double halo = textHalo)
{
    QPainterPath path;
    path.addText(baseline, font, text);
    p.save();
    p.setPen(QPen(QColor(paperColor.red(), paperColor.green(), paperColor.blue(), 235), halo,
        Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    p.setFont(font);
    p.setPen(color);
    p.drawText(baseline, text);
    p.restore();
}

// One cubic piece of a path built by smoothPath(): piece i joins knot i to i+1.
QPainterPath piece(const QPainterPath &path, int i)
{
    auto at = [&](int k) {
        const QPainterPath::Element e = path.elementAt(k);
        return QPointF(e.x, e.y);
    };
    const int e = 1 + 3 * i;
    QPainterPath out(at(e - 1));
    out.cubicTo(at(e), at(e + 1), at(e + 2));
    return out;
}

void drawArrowHead(QPainter &p, QPointF tip, double angleDegrees, const QColor &color)
{
    // QPainterPath angles are counter-clockwise with y up; the device has y down.
    const double a = -angleDegrees * M_PI / 180.0;
    const QPointF dir(std::cos(a), std::sin(a));
    const QPointF side(-dir.y(), dir.x());
    const double length = 9.0;
    const double half = 4.4;
    const QPointF c = tip + dir * (length * 0.5);
    QPainterPath head;
    head.moveTo(c);
    head.lineTo(c - dir * length + side * half);
    head.lineTo(c - dir * (length * 0.62));
    head.lineTo(c - dir * length - side * half);
    head.closeSubpath();
    p.setPen(QPen(QColor(255, 255, 255, 200), 0.9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(color);
    p.drawPath(head);
}

// A white disc in a coloured ring, on a paper edge.
void drawRing(QPainter &p, QPointF c, double radius, double width, const QColor &color)
{
    p.setPen(QPen(paperColor, 1.0));
    p.setBrush(paperColor);
    p.drawEllipse(c, radius + 1.2, radius + 1.2);
    p.setPen(QPen(color, width));
    p.setBrush(Qt::white);
    p.drawEllipse(c, radius, radius);
}

void drawDot(QPainter &p, QPointF c, bool end, const QColor &color)
{
    if (end) {
        drawRing(p, c, endRadius, 1.8, color);
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(c, 1.9, 1.9);
    } else {
        p.setPen(QPen(QColor(255, 255, 255, 235), 1.1));
        p.setBrush(color);
        p.drawEllipse(c, dotRadius, dotRadius);
    }
}

QColor darker(const QColor &c, int factor)
{
    return c.darker(factor);
}

struct Placed
{
    QPointF device;
    bool end;
    bool ring = false; // the ring of a junction, not a point
};

constexpr double ringRadius = 3.1;

// Radius of the paper or white ring round a drawn dot: what a label or leader
// must keep clear of.
double dotClearance(bool end, bool ring = false)
{
    return ring ? ringRadius + 1.4 : end ? endRadius + 1.2 : dotRadius + 0.55;
}

double dotClearance(const Placed &dot)
{
    return dotClearance(dot.end, dot.ring);
}

// Junctions stand among the dots under negative numbers, -1 for the first.
int junctionKey(size_t index)
{
    return -1 - int(index);
}

// The channel a junction meets, and the words written beside its ring.
const Meridian &junctionPartner(const Meridian &m, const Junction &j)
{
    const std::vector<Meridian> &all = meridians();
    const int n = int(all.size());
    if (j.kind == Junction::From)
        return all[size_t((m.period - 2 + n) % n)];
    if (j.kind == Junction::To)
        return all[size_t(m.period % n)];
    return m;
}

// The words beside a junction's ring, one line or, stacked, two.
QStringList junctionLines(const Meridian &m, const Junction &j)
{
    const QString place = QString::fromUtf8(j.place);
    if (j.kind == Junction::Across)
        return { u"交"_s + place };
    const QString channel = (j.kind == Junction::From ? u"接"_s : u"交"_s)
        + QString::fromUtf8(junctionPartner(m, j).organ) + u"经"_s;
    if (j.stacked)
        return { channel, place };
    return { channel + u"·"_s + place };
}

QString junctionText(const Meridian &m, const Junction &j)
{
    const QStringList lines = junctionLines(m, j);
    return lines.size() > 1 ? lines.join(u'·') : lines.front();
}

// What one panel shows, in device space, for placing and checking labels.
struct PanelView
{
    int index = 0;
    const Panel *panel = nullptr;
    QString name; // for messages
    QTransform transform;
    QRectF visible; // the inset, or the drawing area for the main figure
    QRectF labelRoom; // where its labels have to fit
    std::vector<QPolygonF> pathways;
    // The same pathways piece by piece, with the points each piece joins
    // (0 for a bend), to find a piece that runs over a dot it does not join.
    struct Piece
    {
        QPolygonF line;
        int from;
        int to;
    };
    std::vector<Piece> pieces;
    std::map<int, Placed> dots;
    bool hasMidline = false; // front and back views: the body's midline
    double midline = 0; // its device x
    std::vector<std::pair<QString, QPainterPath>> parts; // device space
    std::vector<std::pair<QString, QPainterPath>> features; // device space
    QPainterPath outlines; // what the figure's outlines cover, device space
    QPainterPath lines; // what all its lines cover, interior lines included
    QPainterPath nearLines; // the same, widened by what a dashed line must keep off
    QPainterPath silhouette; // device space
};

void drawStrokes(
    QPainter &p, const Meridian &m, const std::vector<ResolvedStroke> &strokes, PanelView &view)
{
    const Panel &panel = *view.panel;
    const QTransform &t = view.transform;
    std::map<int, Placed> &dots = view.dots;
    const QColor color = m.color;
    QColor halo = paperColor;
    halo.setAlpha(210);

    for (const ResolvedStroke &s : strokes) {
        if (s.view != panel.view || s.nodes.size() < 2)
            continue;
        auto key = [&](int number) { return number > 0 ? number + s.keyOffset : number; };
        Knots knots;
        for (const ResolvedNode &n : s.nodes) {
            const QPointF d = t.map(n.pos);
            knots.push_back({ d.x(), d.y() });
        }
        const QPainterPath path = smoothPath(knots, false);
        const int pieces = int(s.nodes.size()) - 1;
        for (const QPolygonF &poly : path.toSubpathPolygons())
            view.pathways.push_back(poly);

        QPainterPath solid;
        QPainterPath dashed;
        for (int i = 0; i < pieces; ++i) {
            (s.nodes[i + 1].hidden ? dashed : solid).addPath(piece(path, i));
            for (const QPolygonF &poly : piece(path, i).toSubpathPolygons())
                view.pieces.push_back({ poly, key(s.nodes[i].number), key(s.nodes[i + 1].number) });
        }

        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(halo, lineWidth + 3.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(solid);
        p.setPen(QPen(color, lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(solid);
        QPen dash(color, lineWidth * 0.8, Qt::CustomDashLine, Qt::FlatCap, Qt::RoundJoin);
        dash.setDashPattern({ 2.6, 2.2 });
        p.setPen(dash);
        p.drawPath(dashed);

        // Arrowheads in the direction of flow, on pieces long enough to carry
        // one, never crowding each other.
        double sinceLast = 1e9;
        for (int i = 0; i < pieces; ++i) {
            const QPainterPath seg = piece(path, i);
            const double len = seg.length();
            if (len >= 22.0 && sinceLast + len * 0.5 >= 34.0 && !s.nodes[i + 1].hidden) {
                const int count = std::max(1, int(len / 70.0));
                for (int k = 0; k < count; ++k) {
                    const double at = seg.percentAtLength(len * (k + 0.5) / count);
                    drawArrowHead(p, seg.pointAtPercent(at), seg.angleAtPercent(at), color);
                }
                sinceLast = len * 0.5;
            } else {
                sinceLast += len;
            }
        }

        for (const ResolvedNode &n : s.nodes) {
            if (n.number > 0)
                dots[key(n.number)] = { t.map(n.pos), n.number == 1 || n.number == m.pointCount };
        }
    }

    for (const auto &[number, d] : dots)
        drawDot(p, d.device, d.end, color);
}

// The junctions of one panel: the stub from this channel's point to the ring, dashed, then the
// ring. Both join the panel's pathways and dots, so that labels and leaders keep off them.
void drawJunctions(QPainter &p, const Meridian &m, PanelView &view)
{
    for (size_t i = 0; i < m.junctions.size(); ++i) {
        const Junction &j = m.junctions[i];
        if (j.panel != view.index)
            continue;
        const QColor color = junctionPartner(m, j).color;
        const QPointF ring = view.transform.map(j.at);
        const auto from = view.dots.find(j.number);
        if (j.number > 0 && j.stub && from != view.dots.end()) {
            Knots knots;
            knots.push_back({ from->second.device.x(), from->second.device.y() });
            for (const QPointF &bend : j.via) {
                const QPointF d = view.transform.map(bend);
                knots.push_back({ d.x(), d.y() });
            }
            knots.push_back({ ring.x(), ring.y() });
            // From the edge of the dot to the edge of the ring, a pixel at a time.
            const QPainterPath path = smoothPath(knots, false);
            const double start = dotClearance(from->second);
            const double stop = path.length() - ringRadius - 1.2;
            QPolygonF stub;
            for (double at = start; at < stop; at += 1.0)
                stub << path.pointAtPercent(path.percentAtLength(at));
            stub << path.pointAtPercent(path.percentAtLength(std::max(start, stop)));
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(QColor(paperColor.red(), paperColor.green(), paperColor.blue(), 200), 3.4,
                Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawPolyline(stub);
            QPen dash(color, 1.3, Qt::CustomDashLine, Qt::FlatCap, Qt::RoundJoin);
            dash.setDashPattern({ 3.0, 2.4 });
            p.setPen(dash);
            p.drawPolyline(stub);
            view.pathways.push_back(stub);
            view.pieces.push_back({ stub, j.number, junctionKey(i) });
        }
        drawRing(p, ring, ringRadius, 1.5, color);
        view.dots[junctionKey(i)] = { ring, false, true };
    }
}

// A label as laid out: the text, its box and the leader to its dot.
struct LaidLabel
{
    int panel;
    int number;
    bool stacked;
    QString text;
    QFont font;
    std::vector<std::pair<QString, QPointF>> rows; // each line of text at its baseline
    QRectF box;
    QRectF inked; // what the glyphs and their paper halo cover
    QPointF dot;
    bool end; // first or last point
    bool hasLeader = false;
    QLineF leader = {};
    bool ring = false; // the text of a junction, beside its ring
    QColor color = inkColor;
};

// Lays out lines of text beside a dot, the anchor at its offsets (see Label), with a leader
// when the text stands off.
void layOutText(LaidLabel &out, const QStringList &lines, double dx, double dy)
{
    const QPointF dot = out.dot;
    const QFontMetricsF fm(out.font);
    double w = 0;
    for (const QString &line : lines)
        w = std::max(w, fm.horizontalAdvance(line));
    const double lineHeight = fm.ascent() + fm.descent();
    const double h = lines.size() * lineHeight;

    // The text block beside the anchor (dx != 0, centred on its height),
    // or above or below it, centred on its width.
    const QPointF anchor = dot + QPointF(dx, dy);
    const double left = dx < 0 ? anchor.x() - w : dx > 0 ? anchor.x() : anchor.x() - w / 2;
    const double top = dx != 0 ? anchor.y() - h / 2 : dy < 0 ? anchor.y() - h : anchor.y();
    QPainterPath glyphs;
    for (int i = 0; i < lines.size(); ++i) {
        // Stacked rows share their left edge, as a caption's lines do.
        const double slack = lines.size() > 1 ? 0.0 : w - fm.horizontalAdvance(lines[i]);
        const double x = left + (dx < 0 ? slack : dx > 0 ? 0.0 : slack / 2);
        const QPointF baseline(x, top + i * lineHeight + fm.ascent());
        out.rows.push_back({ lines[i], baseline });
        glyphs.addText(baseline, out.font, lines[i]);
    }
    out.box = QRectF(left - 1, top, w + 2, h);
    // The whole run of text, gaps between glyphs included: text that spans
    // an outline reads badly even where the line slips between two glyphs.
    out.inked
        = glyphs.boundingRect().adjusted(-textHalo / 2, -textHalo / 2, textHalo / 2, textHalo / 2);

    if (std::hypot(dx, dy) > 11.0) {
        // Leader from the dot to the nearest point of the text box.
        const QRectF &box = out.box;
        const QPointF target(std::clamp(anchor.x(), box.left(), box.right()),
            std::clamp(anchor.y(), box.top() + 2, box.bottom() - 2));
        const QPointF d = target - dot;
        const double len = std::hypot(d.x(), d.y());
        if (len > 8.0) {
            const QPointF dir = d / len;
            const double r = out.ring ? ringRadius + 1.6
                : out.end             ? endRadius + 2.0
                                      : dotRadius + 1.6;
            out.hasLeader = true;
            out.leader = QLineF(dot + dir * r, target - dir * 2.0);
        }
    }
}

// Places the text as the table says, without moving it: a label that does
// not fit is reported by checkLabels() and fixed in the table.
LaidLabel layOutLabel(
    const Meridian &m, const Label &l, const QString &name, QPointF dot, const ChartFonts &fonts)
{
    const bool first = l.number == 1;
    const bool last = l.number == m.pointCount;
    LaidLabel out { l.panel, l.number, l.stacked, {}, {}, {}, {}, {}, dot, first || last };
    const QString prefix = first ? u"起："_s : last ? u"止："_s : QString();
    out.text = prefix + name;
    out.font = makeFont(fonts.sans, out.end ? 13.0 : 11.0);
    out.color = out.end ? darker(m.color, 135) : inkColor;
    layOutText(out,
        l.stacked && !prefix.isEmpty() ? QStringList { prefix, name } : QStringList { out.text },
        l.dx, l.dy);
    return out;
}

// The text of junction index beside its ring at ring.
LaidLabel layOutJunction(const Meridian &m, size_t index, QPointF ring, const ChartFonts &fonts,
    std::optional<QPointF> offset = {})
{
    Junction j = m.junctions[index];
    if (offset) {
        j.dx = offset->x();
        j.dy = offset->y();
    }
    LaidLabel out { j.panel, junctionKey(index), j.stacked, junctionText(m, j), {}, {}, {}, {},
        ring, false };
    out.ring = true;
    out.font = makeFont(fonts.sans, 11.0);
    out.color = darker(junctionPartner(m, j).color, 135);
    layOutText(out, junctionLines(m, j), j.dx, j.dy);
    return out;
}

void drawLabel(QPainter &p, const LaidLabel &l)
{
    if (l.hasLeader) {
        // A paper edge keeps the leader apart from the outlines it crosses.
        p.setPen(QPen(QColor(paperColor.red(), paperColor.green(), paperColor.blue(), 200), 2.4,
            Qt::SolidLine, Qt::RoundCap));
        p.drawLine(l.leader);
        p.setPen(QPen(leaderInk, 0.9, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(l.leader);
    }
    for (const auto &[text, baseline] : l.rows)
        drawHaloText(p, baseline, text, l.font, l.color);
}

const QRectF drawingArea(6, 78, chartWidth - 12, 504);

// The paper an inset takes from the main figure, its caption tag included.
QRectF insetFootprint(const Panel &panel)
{
    return panel.target.adjusted(-3, -10, 3, 3);
}

QRectF captionTag(const Panel &panel, const ChartFonts &fonts)
{
    const QFontMetricsF fm(makeFont(fonts.sans, 11.0));
    const double w = fm.horizontalAdvance(QString::fromUtf8(panel.caption)) + 12;
    return QRectF(panel.target.left() + 8, panel.target.top() - 8, w, 16);
}

void drawPanel(QPainter &p, const Meridian &m, const std::vector<ResolvedStroke> &strokes,
    PanelView &view, const ChartFonts &fonts, std::vector<LaidLabel> &laid)
{
    const Panel &panel = *view.panel;
    p.save();
    QPainterPath frame;
    if (panel.inset) {
        frame.addRoundedRect(panel.target, 8, 8);
        p.setPen(Qt::NoPen);
        p.setBrush(insetPaper);
        p.drawPath(frame);
        p.setClipPath(frame);
    }

    p.save();
    p.setTransform(view.transform, true);
    drawFigure(p, panel.view);
    p.restore();

    drawStrokes(p, m, strokes, view);
    drawJunctions(p, m, view);

    QHash<int, QString> names;
    for (const ResolvedStroke &s : strokes)
        for (const ResolvedNode &n : s.nodes)
            if (n.number > 0)
                names.insert(n.number, n.name);
    for (const Label &l : m.labels) {
        if (l.panel != view.index)
            continue;
        const auto it = view.dots.find(l.number);
        if (it == view.dots.end())
            continue;
        laid.push_back(layOutLabel(m, l, names.value(l.number), it->second.device, fonts));
        drawLabel(p, laid.back());
    }
    for (size_t i = 0; i < m.junctions.size(); ++i) {
        if (m.junctions[i].panel != view.index)
            continue;
        laid.push_back(layOutJunction(m, i, view.dots.at(junctionKey(i)).device, fonts));
        drawLabel(p, laid.back());
    }
    p.restore();

    if (panel.inset) {
        p.setPen(QPen(ruleColor.darker(115), 1.0));
        p.setBrush(Qt::NoBrush);
        p.drawPath(frame);
        if (panel.caption) {
            const QFont font = makeFont(fonts.sans, 11.0);
            const QRectF tag = captionTag(panel, fonts);
            p.setPen(QPen(ruleColor.darker(115), 1.0));
            p.setBrush(insetPaper);
            p.drawRoundedRect(tag, 8, 8);
            p.setFont(font);
            p.setPen(softInk);
            p.drawText(tag, Qt::AlignCenter, QString::fromUtf8(panel.caption));
        }
    }
}

// A faint, fixed grain: the charts are JPEGs and a flat tint would both look
// lifeless and squeeze into a file far smaller than the rest of the art.
void paintPaper(QImage &img)
{
    QRandomGenerator rng(0x5eed1234u);
    for (int y = 0; y < img.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const int n = int(rng.bounded(9u)) - 4;
            line[x] = qRgb(std::clamp(paperColor.red() + n, 0, 255),
                std::clamp(paperColor.green() + n, 0, 255),
                std::clamp(paperColor.blue() + n - 1, 0, 255));
        }
    }
}

void drawTitle(QPainter &p, const Meridian &m, const ChartFonts &fonts)
{
    const QString name = QString::fromUtf8(m.name);
    const QFont titleFont = makeFont(fonts.serif, 30);
    const QFontMetricsF tm(titleFont);
    const QPointF base(22, 44);
    p.setFont(titleFont);
    p.setPen(darker(m.color, 140));
    p.drawText(base, name);

    // Point count as a small badge after the name.
    const QFont badgeFont = makeFont(fonts.sans, 13);
    const QFontMetricsF bm(badgeFont);
    const QString count = u"共%1穴"_s.arg(m.pointCount);
    const QRectF badge(
        base.x() + tm.horizontalAdvance(name) + 12, 22, bm.horizontalAdvance(count) + 16, 22);
    p.setPen(Qt::NoPen);
    p.setBrush(m.color);
    p.drawRoundedRect(badge, 11, 11);
    p.setFont(badgeFont);
    p.setPen(Qt::white);
    p.drawText(badge, Qt::AlignCenter, count);

    // The period it governs, top right.
    const QFont branchFont = makeFont(fonts.serif, 24);
    const QFontMetricsF brm(branchFont);
    const QString branch = QString::fromUtf8(m.branch);
    const QString hours = QString::fromUtf8(m.hours);
    const QFont hoursFont = makeFont(fonts.sans, 13);
    const QFontMetricsF hm(hoursFont);
    const double right = chartWidth - 22;
    p.setFont(branchFont);
    p.setPen(inkColor);
    p.drawText(QPointF(right - brm.horizontalAdvance(branch), 40), branch);
    p.setFont(hoursFont);
    p.setPen(softInk);
    p.drawText(QPointF(right - hm.horizontalAdvance(hours), 59), hours);

    // Subtitle: who governs the period and the direction of flow.
    QString first;
    QString last;
    for (const Stroke &s : m.strokes)
        for (const Node &n : s.nodes) {
            if (n.number == 1 && n.name)
                first = QString::fromUtf8(n.name);
            if (n.number == m.pointCount && n.name)
                last = QString::fromUtf8(n.name);
        }
    const QString sub = u"%1经当令 · 五行属%2 · 由%3行至%4"_s.arg(
        QString::fromUtf8(m.organ), QString::fromUtf8(m.phase), first, last);
    p.setFont(hoursFont);
    p.setPen(softInk);
    p.drawText(QPointF(23, 63), sub);

    p.setPen(QPen(ruleColor, 1.0));
    p.drawLine(QPointF(22, 72.5), QPointF(chartWidth - 22, 72.5));
}

void drawLegend(QPainter &p, const Meridian &m, const ChartFonts &fonts)
{
    const QFont font = makeFont(fonts.sans, 11);
    const QFontMetricsF fm(font);
    const double y = chartHeight - 12;
    double x = chartWidth - 22;
    p.setFont(font);

    auto item = [&](const QString &text, auto drawSymbol) {
        const double w = fm.horizontalAdvance(text);
        x -= w;
        p.setPen(softInk);
        p.drawText(QPointF(x, y + 4), text);
        x -= 4;
        drawSymbol();
        x -= 14;
    };
    item(u"循行方向"_s, [&] {
        x -= 22;
        p.setPen(QPen(m.color, lineWidth, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(x, y), QPointF(x + 18, y));
        drawArrowHead(p, QPointF(x + 11, y), 0, m.color);
    });
    item(u"起止穴"_s, [&] {
        x -= 9;
        drawDot(p, QPointF(x + 4, y), true, m.color);
    });
    item(u"穴位"_s, [&] {
        x -= 6;
        drawDot(p, QPointF(x + 3, y), false, m.color);
    });
}

} // namespace

QStringList checkMeridian(const Meridian &m)
{
    QStringList problems;
    const QString who = QString::fromUtf8(m.name);
    QHash<int, QString> names;
    std::map<std::pair<int, int>, QPointF> known;
    for (const Stroke &s : m.strokes) {
        for (const Node &n : s.nodes) {
            if (n.number < 0 || n.number > m.pointCount) {
                problems << u"%1: point number %2 out of range"_s.arg(who).arg(n.number);
                continue;
            }
            if (n.number == 0)
                continue;
            const auto key = std::make_pair(int(s.view), n.number);
            if (!n.known) {
                if (!known.count(key))
                    problems << u"%1: point %2 repeated before it is placed"_s.arg(who).arg(
                        n.number);
                continue;
            }
            known.emplace(key, n.pos);
            if (!n.name) {
                problems << u"%1: point %2 has no name"_s.arg(who).arg(n.number);
                continue;
            }
            const QString name = QString::fromUtf8(n.name);
            if (names.contains(n.number) && names.value(n.number) != name)
                problems << u"%1: point %2 is both %3 and %4"_s.arg(who).arg(n.number).arg(
                    names.value(n.number), name);
            names.insert(n.number, name);
        }
    }
    for (int i = 1; i <= m.pointCount; ++i)
        if (!names.contains(i))
            problems << u"%1: point %2 missing"_s.arg(who).arg(i);
    QSet<QString> distinct;
    for (const QString &n : names)
        distinct.insert(n);
    if (distinct.size() != names.size())
        problems << u"%1: a name is used for two numbers"_s.arg(who);
    for (const Label &l : m.labels) {
        if (l.panel < 0 || l.panel >= int(m.panels.size()))
            problems << u"%1: label for %2 on a missing panel"_s.arg(who).arg(l.number);
        else if (!known.count({ int(m.panels[l.panel].view), l.number }))
            problems << u"%1: label for %2 not drawn in its panel"_s.arg(who).arg(l.number);
    }
    for (const Label &l : m.labels)
        if (l.stacked && l.number != 1 && l.number != m.pointCount)
            problems << u"%1: label for %2 is stacked but is not the first or last"_s.arg(who).arg(
                l.number);
    bool firstLabelled = false;
    bool lastLabelled = false;
    for (const Label &l : m.labels) {
        firstLabelled |= l.number == 1;
        lastLabelled |= l.number == m.pointCount;
    }
    if (!firstLabelled || !lastLabelled)
        problems << u"%1: first and last point must be named"_s.arg(who);
    for (const Junction &j : m.junctions) {
        if (j.panel < 0 || j.panel >= int(m.panels.size()))
            problems << u"%1: junction at %2 on a missing panel"_s.arg(
                who, QString::fromUtf8(j.place));
        else if (j.number != 0 && !known.count({ int(m.panels[j.panel].view), j.number }))
            problems << u"%1: junction at %2 leaves from point %3, not drawn in its panel"_s
                            .arg(who, QString::fromUtf8(j.place))
                            .arg(j.number);
    }
    return problems;
}

namespace {

// The names of a channel's points by number.
QHash<int, QString> pointNames(const Meridian &m)
{
    QHash<int, QString> names;
    for (const Stroke &s : m.strokes)
        for (const Node &n : s.nodes)
            if (n.number > 0 && n.name)
                names.insert(n.number, QString::fromUtf8(n.name));
    return names;
}

QString chartName(const Meridian &m)
{
    return u"chart %1 %2"_s.arg(m.period, 2, 10, QChar(u'0')).arg(QString::fromUtf8(m.name));
}

// Ordinary words that hold the name of a point without naming it.
const char16_t *const ordinaryWords[] = { u"不容易", u"阴阳交" };

} // namespace

QStringList checkArticles(const std::vector<Meridian> &all, const QString &articlesDir)
{
    QStringList problems;
    for (const Meridian &m : all) {
        const QString file = u"period-%1.txt"_s.arg(m.period, 2, 10, QChar(u'0'));
        QFile f(QDir(articlesDir).filePath(file));
        if (!f.open(QIODevice::ReadOnly)) {
            problems << u"%1: cannot read the article %2"_s.arg(chartName(m), f.fileName());
            continue;
        }
        QStringDecoder gbk("GBK");
        if (!gbk.isValid()) {
            problems << u"this Qt has no GBK decoder to read the articles with"_s;
            break;
        }
        QString text = gbk.decode(f.readAll());
        if (gbk.hasError()) {
            problems << u"%1: the article %2 is not valid GBK"_s.arg(chartName(m), file);
            continue;
        }
        for (const char16_t *word : ordinaryWords) {
            const QString w = QString::fromUtf16(word);
            text.replace(w, QString(w.size(), u'□'));
        }

        QSet<int> labelled;
        for (const Label &l : m.labels)
            labelled.insert(l.number);
        const QHash<int, QString> names = pointNames(m);
        for (int number = 1; number <= m.pointCount; ++number)
            if (text.contains(names.value(number)) && !labelled.contains(number))
                problems << u"%1: the article names %2, which no label on the chart names"_s.arg(
                    chartName(m), names.value(number));

        for (const Junction &j : m.junctions) {
            if (j.kind == Junction::Across)
                continue;
            const Meridian &partner = junctionPartner(m, j);
            const QString channel = QString::fromUtf8(partner.organ) + u"经"_s;
            const QString place = QString::fromUtf8(j.place);
            const QString what
                = j.kind == Junction::From ? u"takes over from"_s : u"passes on to"_s;
            if (!text.contains(channel))
                problems << u"%1: the chart shows where it %2 %3, which the article does not name"_s
                                .arg(chartName(m), what, channel);
            if (pointNames(partner).values().contains(place) && !text.contains(place))
                problems << u"%1: the chart shows that it %2 %3 at %4, which the article does not "
                            "name"_s.arg(chartName(m), what, channel, place);
        }
    }
    return problems;
}

QStringList checkJunctions(const std::vector<Meridian> &all)
{
    QStringList problems;
    auto only = [&](const Meridian &m, Junction::Kind kind) -> const Junction * {
        const Junction *found = nullptr;
        int count = 0;
        for (const Junction &j : m.junctions)
            if (j.kind == kind) {
                found = &j;
                ++count;
            }
        if (count != 1)
            problems << u"%1: %2 %3 junctions, must be one"_s.arg(chartName(m))
                            .arg(count)
                            .arg(kind == Junction::From ? u"From"_s : u"To"_s);
        return count == 1 ? found : nullptr;
    };
    for (size_t i = 0; i < all.size(); ++i) {
        const Meridian &m = all[i];
        const Meridian &next = all[(i + 1) % all.size()];
        const Junction *to = only(m, Junction::To);
        const Junction *from = only(next, Junction::From);
        if (!to || !from)
            continue;
        const QString toPlace = QString::fromUtf8(to->place);
        const QString fromPlace = QString::fromUtf8(from->place);
        const QHash<int, QString> names = pointNames(m);
        const QHash<int, QString> nextNames = pointNames(next);
        // On the surface each names the other's point; inside both name the organ.
        const bool surface = nextNames.values().contains(toPlace);
        const bool agree = surface ? from->number > 0 && nextNames.value(from->number) == toPlace
                && to->number > 0 && names.value(to->number) == fromPlace
                                   : !names.values().contains(fromPlace) && fromPlace == toPlace;
        if (!agree)
            problems << u"%1 passes on at %2 (%3), but %4 takes over at %5 (%6)"_s.arg(chartName(m),
                toPlace, to->number > 0 ? names.value(to->number) : u"inside"_s, chartName(next),
                fromPlace, from->number > 0 ? nextNames.value(from->number) : u"inside"_s);
    }
    return problems;
}

namespace {

// The dashed frame on the main figure round what an inset enlarges, and the
// line that joins it to the inset.
struct MagnifierMark
{
    int panel; // the inset it stands for
    QRectF area;
    QLineF join;
};

QPointF pointOn(const QRectF &r, QPointF fraction)
{
    return r.topLeft() + QPointF(r.width() * fraction.x(), r.height() * fraction.y());
}

std::vector<MagnifierMark> magnifierMarks(const Meridian &m)
{
    std::vector<MagnifierMark> out;
    const Panel &main = m.panels.front();
    const QTransform t = panelTransform(main);
    for (size_t i = 1; i < m.panels.size(); ++i) {
        const Panel &in = m.panels[i];
        if (!in.inset || (in.view != main.view && in.markOnMain.isEmpty()))
            continue;
        const QRectF area
            = t.mapRect(in.markOnMain.isEmpty() ? in.source : in.markOnMain).adjusted(2, 2, -2, -2);
        // Unless the table routes it, join the mark to the inset along the
        // shorter horizontal way.
        const bool right = in.target.center().x() > area.center().x();
        QPointF from(right ? area.right() : area.left(), area.center().y());
        QPointF to(right ? in.target.left() : in.target.right(),
            std::clamp(from.y(), in.target.top() + 12, in.target.bottom() - 12));
        if (in.joinOnMark.x() >= 0)
            from = pointOn(area, in.joinOnMark);
        if (in.joinOnInset.x() >= 0)
            to = pointOn(in.target, in.joinOnInset);
        out.push_back({ int(i), area, QLineF(from, to) });
    }
    return out;
}

void drawMagnifierMarks(QPainter &p, const std::vector<MagnifierMark> &marks)
{
    for (const MagnifierMark &mark : marks) {
        QPen pen(softInk, 0.9, Qt::CustomDashLine);
        pen.setDashPattern({ 3, 2.5 });
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(mark.area, 6, 6);
        p.drawLine(mark.join);
    }
}

PanelView makeView(const Meridian &m, int index)
{
    PanelView v;
    v.index = index;
    v.panel = &m.panels[index];
    const Panel &panel = *v.panel;
    v.name
        = panel.inset ? u"close-up %1"_s.arg(QString::fromUtf8(panel.caption)) : u"main figure"_s;
    v.transform = panelTransform(panel);
    v.visible = panel.inset ? panel.target : drawingArea;
    v.labelRoom = panel.inset ? panel.target.adjusted(4, 11, -4, -4) : drawingArea;
    // A close-up that crops the midline away has no other side to mistake a label for.
    const double midline = v.transform.map(QPointF(0, 0)).x();
    if ((panel.view == View::Front || panel.view == View::Back) && midline > v.visible.left()
        && midline < v.visible.right()) {
        v.hasMidline = true;
        v.midline = midline;
    }
    for (const FigurePart &part : figureParts(panel.view))
        v.parts.push_back({ QString::fromUtf8(part.name), v.transform.map(part.area) });
    for (const FigurePart &feature : figureFeatures(panel.view))
        v.features.push_back({ QString::fromUtf8(feature.name), v.transform.map(feature.area) });
    v.outlines = figureLineArea(panel.view, v.transform, figureLineWidth, true);
    v.lines = figureLineArea(panel.view, v.transform, figureLineWidth, false);
    v.nearLines = figureLineArea(panel.view, v.transform, figureLineWidth + 2 * markClearance);
    v.silhouette = v.transform.map(figureSilhouette(panel.view));
    return v;
}

// Geometry for the checks, all in device pixels.

bool segmentsCross(const QLineF &a, const QLineF &b)
{
    QPointF at;
    return a.intersects(b, &at) == QLineF::BoundedIntersection;
}

bool segmentHitsRect(const QLineF &s, const QRectF &r)
{
    if (r.contains(s.p1()) || r.contains(s.p2()))
        return true;
    const QLineF edges[] = {
        { r.topLeft(), r.topRight() },
        { r.topRight(), r.bottomRight() },
        { r.bottomRight(), r.bottomLeft() },
        { r.bottomLeft(), r.topLeft() },
    };
    return std::any_of(
        std::begin(edges), std::end(edges), [&](const QLineF &e) { return segmentsCross(s, e); });
}

// A segment that enters the rectangle's outline: crosses it, or lies partly
// inside and partly outside.
bool segmentCrossesOutline(const QLineF &s, const QRectF &r)
{
    return segmentHitsRect(s, r) && !(r.contains(s.p1()) && r.contains(s.p2()));
}

double distanceToSegment(QPointF p, const QLineF &s)
{
    const QPointF d = s.p2() - s.p1();
    const double len2 = d.x() * d.x() + d.y() * d.y();
    const double t
        = len2 > 0 ? std::clamp(QPointF::dotProduct(p - s.p1(), d) / len2, 0.0, 1.0) : 0.0;
    const QPointF q = s.p1() + d * t;
    return std::hypot(p.x() - q.x(), p.y() - q.y());
}

double distanceToPolyline(QPointF p, const QPolygonF &line)
{
    double best = line.isEmpty() ? 1e9 : std::hypot(p.x() - line[0].x(), p.y() - line[0].y());
    for (int i = 1; i < line.size(); ++i)
        best = std::min(best, distanceToSegment(p, QLineF(line[i - 1], line[i])));
    return best;
}

// Points along a segment about a pixel apart, both ends included.
std::vector<QPointF> samples(const QLineF &s)
{
    const int steps = std::max(1, int(std::ceil(s.length())));
    std::vector<QPointF> out;
    for (int step = 0; step <= steps; ++step)
        out.push_back(s.pointAt(double(step) / steps));
    return out;
}

bool circleHitsRect(QPointF c, double r, const QRectF &rect)
{
    const double x = std::clamp(c.x(), rect.left(), rect.right());
    const double y = std::clamp(c.y(), rect.top(), rect.bottom());
    return std::hypot(c.x() - x, c.y() - y) < r;
}

bool polylineHitsRect(const QPolygonF &line, const QRectF &r)
{
    if (!line.boundingRect().adjusted(-1, -1, 1, 1).intersects(r))
        return false;
    for (int i = 1; i < line.size(); ++i)
        if (segmentHitsRect(QLineF(line[i - 1], line[i]), r))
            return true;
    return false;
}

bool polylineCrossesSegment(const QPolygonF &line, const QLineF &s)
{
    for (int i = 1; i < line.size(); ++i)
        if (segmentsCross(QLineF(line[i - 1], line[i]), s))
            return true;
    return false;
}

// The part of the figure a dot is on; -1 when it is on none.
int partOf(const PanelView &view, QPointF dot)
{
    for (int i = 0; i < int(view.parts.size()); ++i)
        if (view.parts[i].second.contains(dot))
            return i;
    // A dot right on an outline: look a little way round it.
    for (int k = 0; k < 8; ++k) {
        const double a = k * M_PI / 4;
        const QPointF around = dot + QPointF(std::cos(a), std::sin(a)) * 2.0;
        for (int i = 0; i < int(view.parts.size()); ++i)
            if (view.parts[i].second.contains(around))
                return i;
    }
    return -1;
}

// A leader longer than this no longer reads as sitting beside its point.
constexpr double longestLeader = 48.0;

// Within this distance of another limb a label must be three times nearer
// to its own dot than to that limb.
constexpr double nearOtherPart = 10.0;

// A label without a leader must be this much nearer its own dot than any
// other; a leader shorter than this does not count.
constexpr double nearestMargin = 3.0;
constexpr double shortestLeader = 10.0;

// Everything the label checks look at.
struct LayoutContext
{
    const Meridian *meridian;
    const std::vector<PanelView> *views;
    const std::vector<MagnifierMark> *marks;
    std::vector<std::pair<QRectF, QString>> tags; // caption tags of the insets
    QHash<int, QString> names;
};

LayoutContext makeContext(const Meridian &m, const std::vector<PanelView> &views,
    const std::vector<MagnifierMark> &marks, const ChartFonts &fonts)
{
    LayoutContext c { &m, &views, &marks, {}, {} };
    for (const Stroke &s : m.strokes)
        for (const Node &n : s.nodes)
            if (n.number > 0 && n.name) {
                c.names.insert(n.number, QString::fromUtf8(n.name));
                c.names.insert(n.number + mirroredKey, QString::fromUtf8(n.name) + u"（对侧）"_s);
            }
    for (size_t i = 0; i < m.junctions.size(); ++i)
        c.names.insert(junctionKey(i), junctionText(m, m.junctions[i]));
    for (const PanelView &v : views)
        if (v.panel->inset && v.panel->caption)
            c.tags.push_back({ captionTag(*v.panel, fonts), QString::fromUtf8(v.panel->caption) });
    return c;
}

// Reports each way label i misleads (the folder's README lists the rules). A fault between two
// labels is reported once, with the earlier label, unless bothWays asks for it from both.
void checkLabel(const LayoutContext &c, const std::vector<LaidLabel> &labels, size_t i,
    bool bothWays, const std::function<void(const QString &)> &fault)
{
    const LaidLabel &l = labels[i];
    const std::vector<PanelView> &views = *c.views;
    const PanelView &v = views[l.panel];
    const QRectF &box = l.box;

    // The dot the label names must be in sight in the label's panel.
    const double r = dotClearance(l.end, l.ring);
    if (!v.visible.adjusted(r, r, -r, -r).contains(l.dot))
        fault(u"its dot lies outside the panel"_s);
    for (const PanelView &other : views)
        if (other.index != v.index && other.panel->inset
            && insetFootprint(*other.panel).contains(l.dot))
            fault(u"its dot lies under the %1"_s.arg(other.name));

    // The text.
    if (!v.labelRoom.contains(box))
        fault(u"the text does not fit in its panel"_s);
    for (const PanelView &other : views)
        if (other.index != v.index && other.panel->inset
            && insetFootprint(*other.panel).intersects(box))
            fault(u"the text lies under the %1"_s.arg(other.name));
    for (const auto &[tag, caption] : c.tags)
        if (tag.intersects(box))
            fault(u"the text covers the caption %1"_s.arg(caption));
    for (const auto &[number, dot] : v.dots)
        if (circleHitsRect(dot.device, dotClearance(dot), box))
            fault(number == l.number
                    ? u"the text covers its own dot"_s
                    : u"the text covers the dot of %1"_s.arg(c.names.value(number)));
    const QRectF inked = box.adjusted(-lineWidth / 2, 0, lineWidth / 2, 0);
    if (std::any_of(v.pathways.begin(), v.pathways.end(),
            [&](const QPolygonF &line) { return polylineHitsRect(line, inked); }))
        fault(u"the text crosses the pathway"_s);
    if (v.outlines.intersects(l.inked))
        fault(u"the text touches the figure's outline"_s);
    else if (v.lines.intersects(l.inked))
        fault(u"the text touches a line of the figure"_s);
    for (const auto &[name, area] : v.features)
        if (area.intersects(box))
            fault(u"the text covers %1"_s.arg(name));
    // Without a leader, or with one too short to be seen among the dots,
    // text is read as the name of the dot nearest to the middle of its side
    // that faces its dot.
    if (!l.hasLeader || l.leader.length() < shortestLeader) {
        const QPointF facing = l.dot.x() < box.left() ? QPointF(box.left(), box.center().y())
            : l.dot.x() > box.right()                 ? QPointF(box.right(), box.center().y())
            : l.dot.y() < box.top()                   ? QPointF(box.center().x(), box.top())
                                                      : QPointF(box.center().x(), box.bottom());
        const double own = QLineF(facing, l.dot).length();
        const bool level = l.dot.y() >= box.top() - 1 && l.dot.y() <= box.bottom() + 1;
        const bool inLine = l.dot.x() >= box.left() - 1 && l.dot.x() <= box.right() + 1;
        if (!level && !inLine)
            fault(u"the text stands off a corner of its dot with no leader"_s);
        for (const auto &[number, dot] : v.dots)
            if (number != l.number && QLineF(facing, dot.device).length() < own + nearestMargin)
                fault(u"the text stands about as near the dot of %1 as its own"_s.arg(
                    c.names.value(number)));
    }
    for (size_t j = bothWays ? 0 : i + 1; j < labels.size(); ++j) {
        if (j == i)
            continue;
        if (labels[j].box.intersects(box))
            fault(u"the text overlaps the label %1"_s.arg(labels[j].text));
        if (bothWays && labels[j].hasLeader && segmentHitsRect(labels[j].leader, box))
            fault(u"the leader of %1 crosses the text"_s.arg(labels[j].text));
    }
    const bool dotRight = v.hasMidline && l.dot.x() > v.midline;
    if (v.hasMidline && box.left() < v.midline && box.right() > v.midline)
        fault(u"the text crosses the midline"_s);
    else if (v.hasMidline && (box.center().x() > v.midline) != dotRight)
        fault(u"the text is on the other side of the midline"_s);
    const int part = partOf(v, l.dot);
    if (part < 0)
        fault(u"its dot is on no part of the figure"_s);
    if (part >= 0)
        for (int k = 0; k < int(v.parts.size()); ++k)
            if (k != part && v.parts[k].second.intersects(box))
                fault(u"the text lies over %1, its point is on %2"_s.arg(
                    v.parts[k].first, v.parts[part].first));
    // Text far from its dot and close beside another limb reads as that
    // limb's.
    const double reach = std::hypot(std::clamp(l.dot.x(), box.left(), box.right()) - l.dot.x(),
        std::clamp(l.dot.y(), box.top(), box.bottom()) - l.dot.y());
    const double margin = std::min(nearOtherPart, reach / 3);
    if (part >= 0)
        for (int k = 0; k < int(v.parts.size()); ++k)
            if (k != part
                && v.parts[k].second.intersects(box.adjusted(-margin, -margin, margin, margin)))
                fault(u"the text is far from its dot and close to %1"_s.arg(v.parts[k].first));
    if (!v.panel->inset)
        for (const MagnifierMark &mark : *c.marks) {
            if (mark.area.intersects(box) && !mark.area.contains(box))
                fault(u"the text crosses a close-up mark"_s);
            if (segmentHitsRect(mark.join, box))
                fault(u"the text crosses the line to a close-up"_s);
        }

    // The leader.
    if (!l.hasLeader)
        return;
    const QLineF &leader = l.leader;
    if (leader.length() > longestLeader)
        fault(u"the leader is %1 px long"_s.arg(qRound(leader.length())));
    if (!v.visible.contains(leader.p1()) || !v.visible.contains(leader.p2()))
        fault(u"the leader leaves its panel"_s);
    for (const PanelView &other : views)
        if (other.index != v.index && other.panel->inset
            && segmentHitsRect(leader, insetFootprint(*other.panel)))
            fault(u"the leader runs under the %1"_s.arg(other.name));
    for (const auto &[tag, caption] : c.tags)
        if (segmentHitsRect(leader, tag))
            fault(u"the leader runs under the caption %1"_s.arg(caption));
    if (std::any_of(v.pathways.begin(), v.pathways.end(),
            [&](const QPolygonF &line) { return polylineCrossesSegment(line, leader); }))
        fault(u"the leader crosses the pathway"_s);
    for (size_t j = 0; j < labels.size(); ++j) {
        if (j == i)
            continue;
        if (segmentHitsRect(leader, labels[j].box))
            fault(u"the leader crosses the label %1"_s.arg(labels[j].text));
        if ((bothWays || j > i) && labels[j].hasLeader && segmentsCross(leader, labels[j].leader))
            fault(u"the leader crosses the leader of %1"_s.arg(labels[j].text));
    }
    for (const auto &[number, dot] : v.dots)
        if (number != l.number && distanceToSegment(dot.device, leader) < dotClearance(dot))
            fault(u"the leader crosses the dot of %1"_s.arg(c.names.value(number)));
    if (v.hasMidline && (leader.p1().x() > v.midline) != (leader.p2().x() > v.midline))
        fault(u"the leader crosses the midline"_s);
    // A leader that crosses a line drawn inside the figure (a kneecap, an ear, a brow) reads
    // as pointing at it or along it; the outline it may cross once, to leave the figure.
    int interiorCrossings = 0;
    int outlineCrossings = 0;
    bool onInterior = false;
    bool onOutline = false;
    for (QPointF q : samples(leader)) {
        const bool outline = v.outlines.contains(q);
        const bool interior = !outline && v.lines.contains(q);
        interiorCrossings += interior && !onInterior;
        outlineCrossings += outline && !onOutline;
        onInterior = interior;
        onOutline = outline;
    }
    if (interiorCrossings > 0)
        fault(u"the leader crosses a line drawn inside the figure"_s);
    if (outlineCrossings > 1)
        fault(u"the leader crosses the figure's outline %1 times"_s.arg(outlineCrossings));
    for (const auto &[name, area] : v.features) {
        const std::vector<QPointF> along = samples(leader);
        if (std::any_of(along.begin(), along.end(), [&](QPointF q) { return area.contains(q); }))
            fault(u"the leader crosses %1"_s.arg(name));
    }
    if (part >= 0) {
        const int steps = std::max(1, int(std::ceil(leader.length())));
        for (int k = 0; k < int(v.parts.size()); ++k) {
            if (k == part)
                continue;
            for (int step = 0; step <= steps; ++step)
                if (v.parts[k].second.contains(leader.pointAt(double(step) / steps))) {
                    fault(u"the leader runs over %1, its point is on %2"_s.arg(
                        v.parts[k].first, v.parts[part].first));
                    break;
                }
        }
    }
    if (!v.panel->inset)
        for (const MagnifierMark &mark : *c.marks) {
            if (segmentCrossesOutline(leader, mark.area))
                fault(u"the leader crosses a close-up mark"_s);
            if (segmentsCross(leader, mark.join))
                fault(u"the leader crosses the line to a close-up"_s);
        }
}

QStringList checkLabels(const LayoutContext &c, const std::vector<LaidLabel> &labels)
{
    QStringList problems;
    for (size_t i = 0; i < labels.size(); ++i) {
        const LaidLabel &l = labels[i];
        checkLabel(c, labels, i, false, [&](const QString &what) {
            problems << u"chart %1 %2, %3: label %4: %5"_s
                            .arg(c.meridian->period, 2, 10, QChar(u'0'))
                            .arg(QString::fromUtf8(c.meridian->name), (*c.views)[l.panel].name,
                                l.text, what);
        });
    }
    return problems;
}

// The dashed frame of a close-up mark and its line to the close-up are read
// like leaders: the line keeps off the figure, its pathway, dots, labels and
// the other marks and close-ups; neither lies along a line of the figure.
QStringList checkMarks(const LayoutContext &c, const std::vector<LaidLabel> &labels)
{
    QStringList problems;
    const PanelView &v = c.views->front();
    const std::vector<MagnifierMark> &marks = *c.marks;
    for (size_t i = 0; i < marks.size(); ++i) {
        const MagnifierMark &mark = marks[i];
        const QString inset = (*c.views)[mark.panel].name;
        auto fault = [&](const QString &what) {
            problems << u"chart %1 %2, main figure: the mark of the %3: %4"_s
                            .arg(c.meridian->period, 2, 10, QChar(u'0'))
                            .arg(QString::fromUtf8(c.meridian->name), inset, what);
        };
        const QLineF &join = mark.join;

        // The frame, short of its rounded corners: a long run beside a line
        // of the figure reads as that line (crossing one at a slant is fine).
        const QRectF &a = mark.area;
        const QLineF edges[] = {
            { a.left() + 6, a.top(), a.right() - 6, a.top() },
            { a.right(), a.top() + 6, a.right(), a.bottom() - 6 },
            { a.left() + 6, a.bottom(), a.right() - 6, a.bottom() },
            { a.left(), a.top() + 6, a.left(), a.bottom() - 6 },
        };
        for (const QLineF &edge : edges) {
            int run = 0;
            int longest = 0;
            for (QPointF q : samples(edge)) {
                run = v.nearLines.contains(q) ? run + 1 : 0;
                longest = std::max(longest, run);
            }
            if (longest > longestAlongLine) {
                fault(u"its frame runs along a line of the figure"_s);
                break;
            }
        }

        bool overFigure = false;
        bool alongLine = false;
        for (QPointF q : samples(join)) {
            if (a.contains(q))
                continue;
            overFigure |= v.silhouette.contains(q);
            alongLine |= v.nearLines.contains(q);
        }
        if (overFigure)
            fault(u"its line runs over the figure"_s);
        else if (alongLine)
            fault(u"its line touches a line of the figure"_s);
        if (std::any_of(v.pathways.begin(), v.pathways.end(),
                [&](const QPolygonF &line) { return polylineCrossesSegment(line, join); }))
            fault(u"its line crosses the pathway"_s);
        for (const auto &[number, dot] : v.dots)
            if (distanceToSegment(dot.device, join) < dotClearance(dot) + 1)
                fault(u"its line crosses the dot of %1"_s.arg(c.names.value(number)));
        for (const LaidLabel &l : labels)
            if (l.panel == 0 && l.hasLeader && segmentsCross(join, l.leader))
                fault(u"its line crosses the leader of %1"_s.arg(l.text));
        for (const PanelView &other : *c.views)
            if (other.index != 0 && other.index != mark.panel
                && segmentHitsRect(join, insetFootprint(*other.panel)))
                fault(u"its line runs under the %1"_s.arg(other.name));
        for (const auto &[tag, caption] : c.tags)
            if (segmentHitsRect(join, tag))
                fault(u"its line runs under the caption %1"_s.arg(caption));
        for (size_t j = 0; j < marks.size(); ++j) {
            if (j == i)
                continue;
            if (segmentCrossesOutline(join, marks[j].area))
                fault(u"its line crosses another mark"_s);
            if (j > i && segmentsCross(join, marks[j].join))
                fault(u"its line crosses another mark's line"_s);
        }
    }
    return problems;
}

// A pathway that runs over a dot it does not stop at reads as passing
// through that point, and teaches the wrong order.
QStringList checkPathways(const LayoutContext &c)
{
    QStringList problems;
    for (const PanelView &v : *c.views)
        for (const PanelView::Piece &piece : v.pieces)
            for (const auto &[number, dot] : v.dots) {
                if (number == piece.from || number == piece.to)
                    continue;
                // A close-up answers only for what it shows.
                if (!v.visible.contains(dot.device))
                    continue;
                // The pathway passes through the place where it crosses over.
                if (number < 0
                    && c.meridian->junctions[size_t(-1 - number)].kind == Junction::Across)
                    continue;
                // Dots this close to a piece's end are read with that end (and
                // are enlarged in a close-up where it matters).
                const double reach = dotClearance(dot) + lineWidth / 2;
                const QPolygonF &line = piece.line;
                if (QLineF(dot.device, line.first()).length() < 3 * reach
                    || QLineF(dot.device, line.last()).length() < 3 * reach)
                    continue;
                if (distanceToPolyline(dot.device, piece.line)
                    < dotClearance(dot) + lineWidth / 2) {
                    auto name = [&](int n) { return n != 0 ? c.names.value(n) : u"a bend"_s; };
                    problems << u"chart %1 %2, %3: the pathway from %4 to %5 runs "
                                "over the dot of %6"_s.arg(c.meridian->period, 2, 10, QChar(u'0'))
                                    .arg(QString::fromUtf8(c.meridian->name), v.name,
                                        name(piece.from), name(piece.to), c.names.value(number));
                }
            }
    return problems;
}

// For each label that fails: offsets (dx, dy) from its dot where it would
// pass, with all other labels where they are; the shortest leader in each
// of eight directions. Only reported, never applied.
QStringList suggestPlacements(
    const LayoutContext &c, std::vector<LaidLabel> labels, const ChartFonts &fonts)
{
    static const char *const directions[] = { "E", "NE", "N", "NW", "W", "SW", "S", "SE" };
    QStringList out;
    const Meridian &m = *c.meridian;
    for (size_t i = 0; i < labels.size(); ++i) {
        bool fails = false;
        checkLabel(c, labels, i, true, [&](const QString &) { fails = true; });
        if (!fails)
            continue;
        const LaidLabel original = labels[i];
        std::vector<std::tuple<double, int, int>> best(8, { 1e9, 0, 0 });
        for (int dx = -60; dx <= 60; dx += 2)
            for (int dy = -44; dy <= 44; dy += 2) {
                const Label l { original.panel, original.number, double(dx), double(dy),
                    original.stacked };
                labels[i] = original.ring
                    ? layOutJunction(
                        m, size_t(-1 - original.number), original.dot, fonts, QPointF(dx, dy))
                    : layOutLabel(m, l, c.names.value(original.number), original.dot, fonts);
                bool ok = true;
                checkLabel(c, labels, i, true, [&](const QString &) { ok = false; });
                if (!ok)
                    continue;
                const QPointF away = labels[i].box.center() - original.dot;
                const double angle = std::atan2(-away.y(), away.x());
                const int sector = (int(std::lround(angle / (M_PI / 4))) + 8) % 8;
                const double cost = (labels[i].hasLeader ? labels[i].leader.length() : 0.0)
                    + 0.01 * std::hypot(away.x(), away.y());
                if (cost < std::get<0>(best[sector]))
                    best[sector] = { cost, dx, dy };
            }
        labels[i] = original;
        QStringList options;
        for (int k = 0; k < 8; ++k)
            if (std::get<0>(best[k]) < 1e8)
                options << u"%1 {%2, %3}"_s.arg(QString::fromUtf8(directions[k]))
                               .arg(std::get<1>(best[k]))
                               .arg(std::get<2>(best[k]));
        out << u"chart %1 %2, %3: label %4 would pass at %5"_s.arg(m.period, 2, 10, QChar(u'0'))
                   .arg(QString::fromUtf8(m.name), (*c.views)[original.panel].name, original.text,
                       options.isEmpty() ? u"no offset tried"_s : options.join(u", "_s));
    }
    return out;
}

} // namespace

QImage renderChart(
    const Meridian &m, const ChartFonts &fonts, QStringList *problems, QStringList *suggestions)
{
    QImage img(chartWidth, chartHeight, QImage::Format_RGB32);
    paintPaper(img);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);

    const std::vector<ResolvedStroke> strokes = resolve(m);
    std::vector<PanelView> views;
    for (int i = 0; i < int(m.panels.size()); ++i)
        views.push_back(makeView(m, i));
    const std::vector<MagnifierMark> marks = magnifierMarks(m);
    std::vector<LaidLabel> labels;

    drawTitle(p, m, fonts);
    drawPanel(p, m, strokes, views[0], fonts, labels);
    drawMagnifierMarks(p, marks);
    for (int i = 1; i < int(views.size()); ++i)
        drawPanel(p, m, strokes, views[i], fonts, labels);
    drawLegend(p, m, fonts);
    p.end();
    if (problems || suggestions) {
        const LayoutContext context = makeContext(m, views, marks, fonts);
        if (problems)
            *problems << checkLabels(context, labels) << checkMarks(context, labels)
                      << checkPathways(context);
        if (suggestions)
            *suggestions << suggestPlacements(context, labels, fonts);
    }
    return img;
}

QImage renderFigureSheet()
{
    const View views[] = { View::Front, View::Back, View::Side, View::Medial };
    QImage img(1400, 840, QImage::Format_RGB32);
    img.fill(paperColor);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    for (int i = 0; i < 4; ++i) {
        const QRectF b = figureBounds(views[i]);
        const double scale = 800.0 / 815.0;
        p.save();
        p.translate(180 + i * 340, 20);
        p.scale(scale, scale);
        p.translate(-b.center().x(), 0);
        drawFigure(p, views[i]);
        p.restore();
    }
    return img;
}
