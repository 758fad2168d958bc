#pragma once

#include "Files.h"
#include "ui_Unit1.h"

#include <QMainWindow>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QTimer;
class QUrl;

namespace Content {
class PeriodReader;
}

namespace Platform {
class Clock;
}

/// What the window takes from its surroundings. Tests and the snapshot tool hand in their own.
struct FormEnvironment
{
    /// The clock the clock panel reads at every tick.
    const Platform::Clock *clock = nullptr;
    /// The folder that holds the reader's chart file: the program's own folder, unless set. No
    /// folder: no file, the charts are shown from memory.
    std::optional<QString> programDirectory = Platform::programDirectory();
};

/// The program's one window. The controls of the stored layout are its public members, reached
/// by name; each event the window reacts to has one handler.
class TForm1 : public QMainWindow, public Ui::TForm1
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TForm1)

public:
    explicit TForm1(QWidget *parent = nullptr);
    explicit TForm1(const FormEnvironment &environment, QWidget *parent = nullptr);
    ~TForm1() override;

    QTimer *Timer1 = nullptr;
    QLabel *StatusPanel = nullptr;

    /// Set by FormCreate(): the product identifier the web links carry.
    QString ProductId;

    /// The file the reader passes each chart through; empty when there is none.
    QString TempChartPath() const;

    void FormCreate();
    void Button1Click();
    void Button2Click();
    void ListBox1Click();
    void FormClose();
    void Timer1Timer();
    void Button3Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void loadLayoutContent();
    void applyFonts();
    void whenFirstShown(QWidget *widget, std::function<void()> action);
    void showClockRed();
    void fillClockPanelBackground();
    bool clockPanelSeen() const;
    void showClockLines();
    void showAllClockLines(const QStringList &lines);
    void connectHandlers();
    void showReadRow();
    void openLink(const QUrl &link);
    QString versionText() const;

    const Platform::Clock &m_clock;
    std::unique_ptr<Content::PeriodReader> m_reader;
    bool m_placed = false;
    bool m_closed = false;
    // The row whose article the reader panel shows; -1 while it shows the introduction.
    int m_shownRow = -1;
    // A mouse button went down on the period list, and the press itself chose a row.
    bool m_listPressed = false;
    bool m_readAtPress = false;
    // A tick came while no one could see the clock panel; the panel catches up when shown.
    bool m_clockPanelBehind = false;
    // Work for widgets not shown yet, done when each is first shown.
    std::vector<std::pair<QWidget *, std::function<void()>>> m_firstShows;
};
