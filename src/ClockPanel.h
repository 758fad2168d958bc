#pragma once

#include <QPlainTextEdit>
#include <QStringList>

/// The clock page's text panel: shows the lines it is given in its own red, repainting only the
/// characters of the first line that changed. While no one can see it, nothing is laid out or
/// painted; it catches up when shown. What a user types lasts until the next showing.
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
