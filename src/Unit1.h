#pragma once

#include "Files.h"
#include "ScreenFit.h"
#include "ui_Unit1.h"

#include <QMainWindow>
#include <QSize>
#include <QString>

#include <memory>
#include <optional>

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
    /// What the system said, before Qt started, of the screen the window opens on: on X11 the
    /// window is centred in that work area with that frame, which Qt does not know yet (the window
    /// manager frames a window once it is shown; with more than one monitor Qt takes the whole
    /// monitor for the work area).
    std::optional<Platform::ScreenFacts> screen = std::nullopt;
};

/// The program's one window. The controls of its stored layout (Unit1.ui) are public members,
/// reached by name; each event the window reacts to has one handler. The names the design fixes:
///
/// | member          | what it is                                                          |
/// |-----------------|---------------------------------------------------------------------|
/// | `PageControl1`  | the pages, in this order: `TabSheet4` the clock, `TabSheet1` the     |
/// |                 | reader, `TabSheet3` the chart, `TabSheet5` the origins, `TabSheet2`  |
/// |                 | the about page                                                       |
/// | `Image2`        | the clock picture                                                    |
/// | `Memo1`         | the clock panel (ClockPanel)                                         |
/// | `Label1`        | hidden: the time text of the last tick, read back by the tick        |
/// | `ListBox1`      | the twelve periods                                                   |
/// | `Memotxt`       | the article of the period chosen, or the introduction                |
/// | `Image1`        | the chart of the period chosen                                       |
/// | `Memo2`         | the text on how the periods got their animals                        |
/// | `Label2`        | the publisher's site, on the about page                              |
/// | `Button1`       | 退出, which closes the window                                         |
/// | `Button2`       | 软件更新, the publisher's update page                                 |
/// | `Button3`       | the medicine reference site                                          |
/// | `Edit_SoftVer`  | hidden: the version text, read by the caption and the links          |
/// | `StatusBar1`    | the status line                                                      |
class TForm1 : public QMainWindow, public Ui::TForm1
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TForm1)

public:
    /// The client area of the stored layout, in pixels at 96 dpi; known before any window is.
    static constexpr QSize ClientSize { 981, 698 };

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
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void applyFonts();
    void loadLayoutContent();
    void connectHandlers();
    void showReadRow();
    void openLink(const QUrl &link);
    QString versionText() const;

    const Platform::Clock &m_clock;
    std::unique_ptr<Content::PeriodReader> m_reader;
    std::optional<Platform::ScreenFacts> m_screenFacts;
    bool m_placed = false;
    bool m_closed = false;
    // The row whose article the reader panel shows; -1 while it shows the introduction.
    int m_shownRow = -1;
};
