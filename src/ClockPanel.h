#pragma once

#include <QPlainTextEdit>
#include <QStringList>

/// The clock page's text panel: shows the lines it is given, the time first, in its own red. A
/// showing that changes only the first line repaints only the characters that changed, so the
/// panel's tick costs about one digit's worth of painting. While no one can see the panel (its
/// page not shown, the window minimised) nothing is laid out or painted: it catches up when it
/// is shown again. What a user types into it lasts until the next showing.
class ClockPanel : public QPlainTextEdit
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ClockPanel)

public:
    explicit ClockPanel(QWidget *parent = nullptr);
    ~ClockPanel() override;

    /// Shows \a lines, one to a line, in place of whatever the panel holds.
    void showLines(const QStringList &lines);

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    bool seen() const;
    bool showChangedFirstLine(const QStringList &lines);
    void showAllLines(const QStringList &lines);
    void showReadableRed();
    void fillBackgroundItself();

    // Lines given while no one could see the panel, shown when it is seen again.
    QStringList m_pending;
    bool m_behind = false;
};
