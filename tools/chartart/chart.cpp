#include "chart.h"

#include "smoothpath.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <QSet>
#include <QTransform>

#include <cmath>
#include <map>

namespace {

const QColor paperColor(0xf6, 0xf0, 0xe3);
const QColor insetPaper(0xfb, 0xf8, 0xf1);
const QColor inkColor(0x3b, 0x2f, 0x27);
const QColor softInk(0x7a, 0x68, 0x5a);
const QColor ruleColor(0xc8, 0xb6, 0x9f);

constexpr double lineWidth = 2.3;
constexpr double dotRadius = 2.6;
constexpr double endRadius = 4.4;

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
};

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
    const QColor &color, double halo = 2.6)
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

void drawDot(QPainter &p, QPointF c, bool end, const QColor &color)
{
    if (end) {
        p.setPen(QPen(paperColor, 1.0));
        p.setBrush(paperColor);
        p.drawEllipse(c, endRadius + 1.2, endRadius + 1.2);
        p.setPen(QPen(color, 1.8));
        p.setBrush(Qt::white);
        p.drawEllipse(c, endRadius, endRadius);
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
};

void drawStrokes(QPainter &p, const Meridian &m, const std::vector<ResolvedStroke> &strokes,
    const Panel &panel, const QTransform &t, std::map<int, Placed> &dots)
{
    const QColor color = m.color;
    QColor halo = paperColor;
    halo.setAlpha(210);

    for (const ResolvedStroke &s : strokes) {
        if (s.view != panel.view || s.nodes.size() < 2)
            continue;
        Knots knots;
        for (const ResolvedNode &n : s.nodes) {
            const QPointF d = t.map(n.pos);
            knots.push_back({ d.x(), d.y() });
        }
        const QPainterPath path = smoothPath(knots, false);
        const int pieces = int(s.nodes.size()) - 1;

        QPainterPath solid;
        QPainterPath dashed;
        for (int i = 0; i < pieces; ++i)
            (s.nodes[i + 1].hidden ? dashed : solid).addPath(piece(path, i));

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
                dots[n.number] = { t.map(n.pos), n.number == 1 || n.number == m.pointCount };
        }
    }

    for (const auto &[number, d] : dots)
        drawDot(p, d.device, d.end, color);
}

// Where labels may go and what they have already taken.
struct LabelSpace
{
    QRectF bounds; // the panel (inset) or the drawing area (main figure)
    std::vector<QRectF> obstacles; // insets lying over the main figure
    std::vector<std::pair<QRectF, QString>> *taken;
    QStringList *warnings;
};

void drawLabel(QPainter &p, const Meridian &m, const QString &name, int number, QPointF dot,
    double dx, double dy, const ChartFonts &fonts, LabelSpace &space)
{
    const bool first = number == 1;
    const bool last = number == m.pointCount;
    const QString text = first ? QStringLiteral("起：") + name
        : last                 ? QStringLiteral("止：") + name
                               : name;
    const QFont font = makeFont(fonts.sans, (first || last) ? 13.0 : 11.0);
    const QFontMetricsF fm(font);
    const double w = fm.horizontalAdvance(text);
    const double vcenter = (fm.ascent() - fm.descent()) / 2.0;

    auto baselineFor = [&](double ox, double oy) {
        const QPointF anchor = dot + QPointF(ox, oy);
        if (ox < 0)
            return QPointF(anchor.x() - w, anchor.y() + vcenter);
        if (ox > 0)
            return QPointF(anchor.x(), anchor.y() + vcenter);
        if (oy < 0)
            return QPointF(anchor.x() - w / 2, anchor.y() - fm.descent());
        return QPointF(anchor.x() - w / 2, anchor.y() + fm.ascent());
    };
    auto boxFor = [&](QPointF baseline) {
        return QRectF(
            baseline.x() - 1, baseline.y() - fm.ascent(), w + 2, fm.ascent() + fm.descent());
    };
    auto fits = [&](const QRectF &box) {
        if (!space.bounds.contains(box))
            return false;
        for (const QRectF &o : space.obstacles)
            if (o.intersects(box))
                return false;
        return true;
    };

    // A label that would leave its panel tries the other side of its point.
    QPointF baseline = baselineFor(dx, dy);
    if (!fits(boxFor(baseline)) && dx != 0 && fits(boxFor(baselineFor(-dx, dy)))) {
        dx = -dx;
        baseline = baselineFor(dx, dy);
    }
    QRectF box = boxFor(baseline);
    if (!space.bounds.contains(box)) {
        const QRectF b = space.bounds;
        const double shiftX = box.left() < b.left() ? b.left() - box.left()
            : box.right() > b.right()               ? b.right() - box.right()
                                                    : 0.0;
        const double shiftY = box.top() < b.top() ? b.top() - box.top()
            : box.bottom() > b.bottom()           ? b.bottom() - box.bottom()
                                                  : 0.0;
        baseline += QPointF(shiftX, shiftY);
        box.translate(shiftX, shiftY);
        *space.warnings << QStringLiteral("%1: label %2 pushed back inside its panel")
                               .arg(QString::fromUtf8(m.name), text);
    }
    for (const auto &[other, otherText] : *space.taken)
        if (other.intersects(box))
            *space.warnings << QStringLiteral("%1: label %2 overlaps %3")
                                   .arg(QString::fromUtf8(m.name), text, otherText);
    space.taken->push_back({ box, text });

    const QPointF anchor = dot + QPointF(dx, dy);
    const double reach = std::hypot(dx, dy);
    if (reach > 11.0) {
        // Leader from the dot to the nearest point of the text box.
        const QPointF target(std::clamp(anchor.x(), box.left(), box.right()),
            std::clamp(anchor.y(), box.top() + 2, box.bottom() - 2));
        const QPointF d = target - dot;
        const double len = std::hypot(d.x(), d.y());
        if (len > 8.0) {
            const QPointF dir = d / len;
            const double r = (first || last) ? endRadius + 2.0 : dotRadius + 1.6;
            p.setPen(QPen(softInk, 0.8));
            p.drawLine(dot + dir * r, target - dir * 2.0);
        }
    }
    const QColor color = (first || last) ? darker(m.color, 135) : inkColor;
    drawHaloText(p, baseline, text, font, color);
}

const QRectF drawingArea(6, 78, chartWidth - 12, 504);

void drawPanel(QPainter &p, const Meridian &m, const std::vector<ResolvedStroke> &strokes,
    int panelIndex, const ChartFonts &fonts, std::vector<std::pair<QRectF, QString>> &taken,
    QStringList &warnings)
{
    const Panel &panel = m.panels[panelIndex];
    const QTransform t = panelTransform(panel);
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
    p.setTransform(t, true);
    drawFigure(p, panel.view);
    p.restore();

    std::map<int, Placed> dots;
    drawStrokes(p, m, strokes, panel, t, dots);

    QHash<int, QString> names;
    for (const ResolvedStroke &s : strokes)
        for (const ResolvedNode &n : s.nodes)
            if (n.number > 0)
                names.insert(n.number, n.name);
    LabelSpace space { panel.inset ? panel.target.adjusted(4, 11, -4, -4) : drawingArea, {}, &taken,
        &warnings };
    if (!panel.inset)
        for (const Panel &other : m.panels)
            if (other.inset)
                space.obstacles.push_back(other.target.adjusted(-3, -10, 3, 3));
    for (const Label &l : m.labels) {
        if (l.panel != panelIndex)
            continue;
        const auto it = dots.find(l.number);
        if (it != dots.end())
            drawLabel(
                p, m, names.value(l.number), l.number, it->second.device, l.dx, l.dy, fonts, space);
    }
    p.restore();

    if (panel.inset) {
        p.setPen(QPen(ruleColor.darker(115), 1.0));
        p.setBrush(Qt::NoBrush);
        p.drawPath(frame);
        if (panel.caption) {
            const QFont font = makeFont(fonts.sans, 11.0);
            const QFontMetricsF fm(font);
            const QString text = QString::fromUtf8(panel.caption);
            const double w = fm.horizontalAdvance(text) + 12;
            const QRectF tag(panel.target.left() + 8, panel.target.top() - 8, w, 16);
            p.setPen(QPen(ruleColor.darker(115), 1.0));
            p.setBrush(insetPaper);
            p.drawRoundedRect(tag, 8, 8);
            p.setFont(font);
            p.setPen(softInk);
            p.drawText(tag, Qt::AlignCenter, text);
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
    const QString count = QStringLiteral("共%1穴").arg(m.pointCount);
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
    const QString sub
        = QStringLiteral("%1经当令 · 五行属%2 · 由%3行至%4")
              .arg(QString::fromUtf8(m.organ), QString::fromUtf8(m.phase), first, last);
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
    item(QStringLiteral("循行方向"), [&] {
        x -= 22;
        p.setPen(QPen(m.color, lineWidth, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(x, y), QPointF(x + 18, y));
        drawArrowHead(p, QPointF(x + 11, y), 0, m.color);
    });
    item(QStringLiteral("起止穴"), [&] {
        x -= 9;
        drawDot(p, QPointF(x + 4, y), true, m.color);
    });
    item(QStringLiteral("穴位"), [&] {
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
                problems
                    << QStringLiteral("%1: point number %2 out of range").arg(who).arg(n.number);
                continue;
            }
            if (n.number == 0)
                continue;
            const auto key = std::make_pair(int(s.view), n.number);
            if (!n.known) {
                if (!known.count(key))
                    problems << QStringLiteral("%1: point %2 repeated before it is placed")
                                    .arg(who)
                                    .arg(n.number);
                continue;
            }
            known.emplace(key, n.pos);
            if (!n.name) {
                problems << QStringLiteral("%1: point %2 has no name").arg(who).arg(n.number);
                continue;
            }
            const QString name = QString::fromUtf8(n.name);
            if (names.contains(n.number) && names.value(n.number) != name)
                problems << QStringLiteral("%1: point %2 is both %3 and %4")
                                .arg(who)
                                .arg(n.number)
                                .arg(names.value(n.number), name);
            names.insert(n.number, name);
        }
    }
    for (int i = 1; i <= m.pointCount; ++i)
        if (!names.contains(i))
            problems << QStringLiteral("%1: point %2 missing").arg(who).arg(i);
    QSet<QString> distinct;
    for (const QString &n : names)
        distinct.insert(n);
    if (distinct.size() != names.size())
        problems << QStringLiteral("%1: a name is used for two numbers").arg(who);
    for (const Label &l : m.labels) {
        if (l.panel < 0 || l.panel >= int(m.panels.size()))
            problems
                << QStringLiteral("%1: label for %2 on a missing panel").arg(who).arg(l.number);
        else if (!known.count({ int(m.panels[l.panel].view), l.number }))
            problems
                << QStringLiteral("%1: label for %2 not drawn in its panel").arg(who).arg(l.number);
    }
    bool firstLabelled = false;
    bool lastLabelled = false;
    for (const Label &l : m.labels) {
        firstLabelled |= l.number == 1;
        lastLabelled |= l.number == m.pointCount;
    }
    if (!firstLabelled || !lastLabelled)
        problems << QStringLiteral("%1: first and last point must be named").arg(who);
    return problems;
}

// Marks on the main figure the part an inset of the same view enlarges.
void drawMagnifierMarks(QPainter &p, const Meridian &m)
{
    const Panel &main = m.panels.front();
    const QTransform t = panelTransform(main);
    for (size_t i = 1; i < m.panels.size(); ++i) {
        const Panel &in = m.panels[i];
        if (!in.inset || (in.view != main.view && in.markOnMain.isEmpty()))
            continue;
        const QRectF area
            = t.mapRect(in.markOnMain.isEmpty() ? in.source : in.markOnMain).adjusted(2, 2, -2, -2);
        QPen pen(softInk, 0.9, Qt::CustomDashLine);
        pen.setDashPattern({ 3, 2.5 });
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(area, 6, 6);
        // Join the mark to the inset along the shorter horizontal way.
        const bool right = in.target.center().x() > area.center().x();
        const QPointF from(right ? area.right() : area.left(), area.center().y());
        const QPointF to(right ? in.target.left() : in.target.right(),
            std::clamp(from.y(), in.target.top() + 12, in.target.bottom() - 12));
        p.drawLine(from, to);
    }
}

QImage renderChart(const Meridian &m, const ChartFonts &fonts, QStringList *warnings)
{
    QStringList ignored;
    QStringList &notes = warnings ? *warnings : ignored;
    std::vector<std::pair<QRectF, QString>> taken;
    QImage img(chartWidth, chartHeight, QImage::Format_RGB32);
    paintPaper(img);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);

    const std::vector<ResolvedStroke> strokes = resolve(m);
    drawTitle(p, m, fonts);
    drawPanel(p, m, strokes, 0, fonts, taken, notes);
    drawMagnifierMarks(p, m);
    for (int i = 1; i < int(m.panels.size()); ++i)
        drawPanel(p, m, strokes, i, fonts, taken, notes);
    drawLegend(p, m, fonts);
    p.end();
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
