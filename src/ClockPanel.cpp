#include "ClockPanel.h"

#include "StyleManager.h"

#include <QPaintEvent>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// The relative luminance of a colour, as WCAG 2 defines it.
double relativeLuminance(const QColor &colour)
{
    const auto linear = [](double channel) {
        return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF())
        + 0.0722 * linear(colour.blueF());
}

// As near pure red as reads at 4.5:1 on \a base, the contrast WCAG asks of text: pure red reads
// at 4.0:1 on white and under 4:1 on a dark base. On a light base it is darkened just enough,
// on a dark one lightened.
QColor readableRed(const QColor &base)
{
    const double background = relativeLuminance(base);
    const auto contrast = [background](const QColor &text) {
        const double foreground = relativeLuminance(text);
        return (std::max(foreground, background) + 0.05)
            / (std::min(foreground, background) + 0.05);
    };
    const bool dark = background < 0.179;
    QColor red(Qt::red);
    for (int step = 1; step <= 40 && contrast(red) < 4.5; ++step) {
        const float change = 0.025f * float(step);
        red = dark ? QColor::fromRgbF(1.0f, change, change) : QColor::fromRgbF(1.0f - change, 0, 0);
    }
    return red;
}

} // namespace

ClockPanel::ClockPanel(QWidget *parent)
    : QPlainTextEdit(parent)
{
    showReadableRed();
    fillBackgroundItself();
}

ClockPanel::~ClockPanel() = default;

void ClockPanel::showLines(const QStringList &lines)
{
    // Nothing is laid out or painted for a panel no one can see.
    m_behind = !seen();
    if (m_behind) {
        m_pending = lines;
        return;
    }
    m_pending.clear();
    if (!showChangedFirstLine(lines))
        showAllLines(lines);
}

bool ClockPanel::seen() const
{
    return isVisible() && !window()->isMinimized();
}

bool ClockPanel::showChangedFirstLine(const QStringList &lines)
{
    QTextDocument *const text = document();
    // When the panel holds exactly the other lines, only the first changes, and only where it
    // differs: a selection on the other lines stays, and assistive technology hears of those
    // characters alone. Anything else, typed text included, gives way to the whole lines.
    bool othersHeld = text->blockCount() == lines.size() && lines.size() > 1;
    QTextBlock block = text->firstBlock();
    for (qsizetype line = 1; othersHeld && line < lines.size(); ++line) {
        block = block.next();
        othersHeld = block.text() == lines.at(line);
    }
    if (!othersHeld)
        return false;
    const QString held = text->firstBlock().text();
    const QString &wanted = lines.constFirst();
    qsizetype same = 0; // characters alike at the start
    while (same < held.size() && same < wanted.size() && held.at(same) == wanted.at(same))
        ++same;
    if (same == held.size() && same == wanted.size())
        return true;
    qsizetype sameAtEnd = 0; // and at the end, after those
    while (sameAtEnd < held.size() - same && sameAtEnd < wanted.size() - same
        && held.at(held.size() - 1 - sameAtEnd) == wanted.at(wanted.size() - 1 - sameAtEnd))
        ++sameAtEnd;

    // Where the changed characters stand, before and after: a cursor's rectangle is as tall as
    // its line, and the line is drawn from the left.
    const auto edgeAt = [this, text](qsizetype position) {
        QTextCursor at(text);
        at.setPosition(int(position));
        return cursorRect(at);
    };
    const QRect startBefore = edgeAt(same);
    const int endBefore = edgeAt(held.size() - sameAtEnd).left();
    const int linesBefore = text->firstBlock().layout()->lineCount();

    // As setPlainText() does: the change is nothing the user could undo.
    const bool undo = text->isUndoRedoEnabled();
    text->setUndoRedoEnabled(false);
    {
        // The layout would repaint the whole line; it is told below what changed. The document
        // still reports the change to the editing and to assistive technology.
        const QSignalBlocker quietLayout(text->documentLayout());
        QTextCursor change(text);
        change.beginEditBlock();
        change.setPosition(int(same));
        change.setPosition(int(held.size() - sameAtEnd), QTextCursor::KeepAnchor);
        change.insertText(wanted.mid(same, wanted.size() - same - sameAtEnd));
        change.endEditBlock();
    }
    text->setUndoRedoEnabled(undo);
    text->setModified(false);

    const QRect startAfter = edgeAt(same);
    if (startAfter != startBefore || text->firstBlock().layout()->lineCount() != linesBefore)
        return false; // the line took more or fewer lines: laid out and painted all again
    QRect changed;
    if (linesBefore == 1) {
        // When the rest of the line kept its place, only the changed characters are painted
        // again; otherwise from them to the end of the longer line. A few pixels either side
        // take in the glyphs' overhang and smoothing.
        const int endAfter = edgeAt(wanted.size() - sameAtEnd).left();
        const int right = endAfter == endBefore
            ? endAfter
            : std::max(endBefore, endAfter) + (edgeAt(wanted.size()).left() - endAfter);
        const int overhang = std::max(2, startAfter.height() / 8);
        changed
            = QRect(QPoint(startAfter.left(), startAfter.top()), QPoint(right, startAfter.bottom()))
                  .adjusted(-overhang, -1, overhang, 1);
    } else {
        // A first line wrapped in a narrow panel: from the changed line to the end of the text.
        changed = QRect(QPoint(0, startAfter.top() - 1),
            QPoint(viewport()->width(), edgeAt(wanted.size()).bottom() + 1));
    }
    viewport()->update(changed);
    return true;
}

void ClockPanel::showAllLines(const QStringList &lines)
{
    setPlainText(lines.join(u'\n'));
    // The lines are drawn again every second; kept shaped, they are not shaped again for each
    // drawing.
    for (QTextBlock block = document()->firstBlock(); block.isValid(); block = block.next())
        block.layout()->setCacheEnabled(true);
}

void ClockPanel::showReadableRed()
{
    // Only the text's colour is the panel's own; the rest follows the desktop, light or dark,
    // and the red follows it too. A theme brings its own colours.
    QPalette own = palette();
    const QColor red = readableRed(own.color(QPalette::Base));
    if (own.isBrushSet(QPalette::Active, QPalette::Text) && own.color(QPalette::Text) == red)
        return;
    own.setColor(QPalette::Text, red);
    setPalette(own);
}

void ClockPanel::fillBackgroundItself()
{
    // A change to the text repaints the viewport alone. Under a theme the viewport is
    // transparent, and every widget beneath it would be painted again under each change;
    // filling its plain background itself, the viewport spares them.
    QWidget *const area = viewport();
    const QBrush &background = area->palette().brush(area->backgroundRole());
    area->setAttribute(
        Qt::WA_OpaquePaintEvent, background.style() == Qt::SolidPattern && background.isOpaque());
}

void ClockPanel::changeEvent(QEvent *event)
{
    // A desktop changing between light and dark while the program runs, in the standard look.
    if (event->type() == QEvent::PaletteChange
        && Widgets::StyleManager::activeStyleName().isEmpty())
        showReadableRed();
    QPlainTextEdit::changeEvent(event);
}

void ClockPanel::showEvent(QShowEvent *event)
{
    // Before the panel's own show handling, so that it first shows the lines of now.
    if (m_behind && seen()) {
        m_behind = false;
        showLines(std::exchange(m_pending, {}));
    }
    QPlainTextEdit::showEvent(event);
}

bool ClockPanel::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange) {
        fillBackgroundItself();
    } else if (event->type() == QEvent::Paint
        && viewport()->testAttribute(Qt::WA_OpaquePaintEvent)) {
        QPainter(viewport())
            .fillRect(static_cast<QPaintEvent *>(event)->rect(),
                viewport()->palette().brush(viewport()->backgroundRole()));
    }
    return QPlainTextEdit::viewportEvent(event);
}
