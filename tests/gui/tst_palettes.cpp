// The window on a desktop with a dark palette (Breeze Dark, GNOME's dark style): the theme's texts
// stay readable on its own colours, and without it the window follows the desktop and the clock
// red stays readable, at the 4.5:1 WCAG 2 asks of text, measured on the drawn pixels.

#include "Clock.h"
#include "MessageBox.h"
#include "Startup.h"
#include "Unit1.h"
#include "WindowSuite.h"
#include "WindowTesting.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolTip>

#include <cmath>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr double ReadableContrast = 4.5;

// Colours as a dark desktop hands them to Qt, like those of Breeze Dark.
QPalette darkDesktopPalette()
{
    const QColor window(0x31, 0x36, 0x3b);
    const QColor base(0x23, 0x26, 0x29);
    const QColor text(0xef, 0xf0, 0xf1);
    const QColor disabledText(0x6e, 0x72, 0x76);
    QPalette palette(text, window, window.lighter(130), window.darker(150), window.darker(120),
        text, QColor(Qt::white), base, window);
    palette.setColor(QPalette::AlternateBase, window);
    palette.setColor(QPalette::Highlight, QColor(0x3d, 0xae, 0xe9));
    palette.setColor(QPalette::HighlightedText, QColor(0xfc, 0xfc, 0xfc));
    palette.setColor(QPalette::ToolTipBase, window);
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::PlaceholderText, disabledText);
    palette.setColor(QPalette::Link, QColor(0x1d, 0x99, 0xf3));
    palette.setColor(QPalette::LinkVisited, QColor(0x9b, 0x59, 0xb6));
    for (const QPalette::ColorRole role :
        { QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::HighlightedText })
        palette.setColor(QPalette::Disabled, role, disabledText);
    return palette;
}

// WCAG 2's relative luminance of an sRGB colour.
double luminance(const QColor &colour)
{
    const auto linear = [](double channel) {
        return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF())
        + 0.0722 * linear(colour.blueF());
}

// WCAG 2's contrast ratio of two colours, 1 to 21.
double contrast(const QColor &a, const QColor &b)
{
    const double first = luminance(a);
    const double second = luminance(b);
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

// A text as drawn: its colour and what it stands on, at its strongest pixel.
struct Reading
{
    QColor text;
    QColor background;
    int inkPixels = 0;
    double contrast() const { return inkPixels ? ::contrast(text, background) : 0.0; }
    QString describe() const
    {
        return u"%1 on %2 (%3:1)"_s.arg(text.name(), background.name()).arg(contrast(), 0, 'f', 2);
    }
};

// Shows a control's text in a transparent colour, over whatever the theme and the desktop give
// the rest: a style sheet set on a control wins over the application's.
constexpr QStringView HidingSheet
    = u"* { color: transparent; selection-color: transparent; } "
      u"QTabBar::tab, QTabBar::tab:selected, QTabBar::tab:hover, QTabBar::tab:disabled, "
      u"QListWidget::item, QListWidget::item:selected, QListWidget::item:hover, "
      u"QListWidget::item:disabled { color: transparent; }";

// How a text inside \a area of \a drawnOn (logical pixels) is drawn: the window drawn with and
// without the text of \a styled tells text pixels from background ones; the strongest pair gives
// the text's own colour, where a stroke covers a whole pixel.
Reading readText(QWidget *styled, QWidget *drawnOn, const QRect &area)
{
    // Drawn in its window, over what the control stands on: a label lets its page show through.
    QWidget *const window = drawnOn->window();
    const QRect inWindow(drawnOn->mapTo(window, area.topLeft()), area.size());
    const QImage shown = window->grab(inWindow).toImage().convertToFormat(QImage::Format_RGB32);
    const QString sheet = styled->styleSheet();
    styled->setStyleSheet(HidingSheet.toString());
    const QImage hidden = window->grab(inWindow).toImage().convertToFormat(QImage::Format_RGB32);
    styled->setStyleSheet(sheet);
    Reading reading;
    double strongest = 0;
    for (int y = 0; y < shown.height() && y < hidden.height(); ++y) {
        const auto *a = reinterpret_cast<const QRgb *>(shown.constScanLine(y));
        const auto *b = reinterpret_cast<const QRgb *>(hidden.constScanLine(y));
        for (int x = 0; x < shown.width() && x < hidden.width(); ++x) {
            if (a[x] == b[x])
                continue;
            ++reading.inkPixels;
            const double ratio = contrast(QColor(a[x]), QColor(b[x]));
            if (ratio > strongest) {
                strongest = ratio;
                reading.text = QColor(a[x]);
                reading.background = QColor(b[x]);
            }
        }
    }
    return reading;
}

// Where the text of a control is: the whole control, or one tab or row of it.
struct Place
{
    QString name;
    QWidget *styled = nullptr;
    QWidget *drawnOn = nullptr;
    QRect area;
};

// Every text the window shows on its current page and around it.
QList<Place> textsShown(TForm1 &form)
{
    QList<Place> places;
    for (QWidget *widget : form.findChildren<QWidget *>()) {
        if (!widget->isVisible())
            continue;
        const QString name = widget->objectName();
        if (auto *const tabs = qobject_cast<QTabBar *>(widget)) {
            for (int tab = 0; tab < tabs->count(); ++tab)
                places.append({ u"tab "_s + tabs->tabText(tab), tabs, tabs, tabs->tabRect(tab) });
        } else if (auto *const list = qobject_cast<QListWidget *>(widget)) {
            for (int row = 0; row < list->count(); ++row) {
                places.append({ u"%1 row %2"_s.arg(name).arg(row + 1), list, list->viewport(),
                    list->visualItemRect(list->item(row)) & list->viewport()->rect() });
            }
        } else if (auto *const panel = qobject_cast<QPlainTextEdit *>(widget)) {
            places.append({ name, panel, panel->viewport(), panel->viewport()->rect() });
        } else if (qobject_cast<QAbstractButton *>(widget) || qobject_cast<QLabel *>(widget)) {
            places.append({ name, widget, widget, widget->rect() });
        }
    }
    return places;
}

// A window state to read the text in, beyond what the pages show as they open.
enum class State {
    HoveredButton,
    PressedButton,
    DisabledButton,
    HoveredTab,
    DisabledTab,
    ChosenRowFocused,
    ChosenRowUnfocused,
    HoveredRow,
    DisabledList,
    SelectedArticleText,
    DisabledPanel,
    FocusedPanel,
    ErrorBoxText,
    ErrorBoxButton,
    ToolTip,
};

} // namespace

class TestPalettes : public WindowSuite
{
    Q_OBJECT

public:
    TestPalettes()
        : WindowSuite(QTime(11, 24, 23))
    { }

private Q_SLOTS:
    void initTestCase() { m_ownPalette = QApplication::palette(); }

    void darkDesktopIsDark();
    void themedPagesAreReadable_data();
    void themedPagesAreReadable();
    void themedStatesAreReadable_data();
    void themedStatesAreReadable();
    void themeTakesNoColourFromTheDesktop_data();
    void themeTakesNoColourFromTheDesktop();
    void standardLookFollowsTheDesktop_data();
    void standardLookFollowsTheDesktop();

private:
    void cleanupTest() override { QApplication::setPalette(m_ownPalette); }
    void showOnDesktop(const QPalette &desktop, Startup::Look look);
    WindowTesting::ShownWindow<QMessageBox> showErrorBox();
    bool hover(QWidget *widget, const QPoint &at);

    QPalette m_ownPalette;
};

// The desktop's palette first, then the start-up, as when the program starts on that desktop.
void TestPalettes::showOnDesktop(const QPalette &desktop, Startup::Look look)
{
    destroyForm();
    QApplication::setPalette(desktop);
    Startup::prepareApplication(look, Startup::MissingTheme::Quiet);
    QVERIFY(showForm());
    m_form->Timer1Timer();
    m_form->ListBox1->setCurrentRow(6);
    QApplication::processEvents();
}

// An error box as the program's error boxes are made (Widgets::MessageBox), shown without
// waiting for an answer.
WindowTesting::ShownWindow<QMessageBox> TestPalettes::showErrorBox()
{
    WindowTesting::ShownWindow<QMessageBox> box(
        new QMessageBox(QMessageBox::Critical, u"Quorvane"_s,
            u"无法用默认浏览器打开网页。请复制下面的网址，在浏览器中手动打开：\n\n"
            u"http://tcm.example.org/?qq=velantrix1.0.20140125"_s,
            QMessageBox::Ok, m_form.get()));
    box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    box->show();
    // Drawn once the window manager has made it the active window, as a person sees it: until
    // then its default button lacks the focus it shows in an active box, and two pictures of
    // one box would differ by the moment each was taken.
    if (!QTest::qWaitForWindowExposed(box.get()) || !QTest::qWaitForWindowActive(box.get()))
        return nullptr;
    return box;
}

// The pointer over \a at of \a widget: moved there on the screen too, where a window system
// has a pointer of its own that would leave the widget again.
bool TestPalettes::hover(QWidget *widget, const QPoint &at)
{
    QCursor::setPos(widget->mapToGlobal(at));
    QTest::mouseMove(widget, at);
    return QTest::qWaitFor([widget] { return widget->underMouse(); });
}

void TestPalettes::darkDesktopIsDark()
{
    // The palette the suite hands in is dark, and the start-up keeps it: the theme is drawn
    // over it, not over a palette of its own choosing.
    showOnDesktop(darkDesktopPalette(), Startup::Look::Theme);
    QVERIFY(luminance(QApplication::palette().color(QPalette::Window)) < 0.05);
    QVERIFY(luminance(QApplication::palette().color(QPalette::Base)) < 0.05);
    QCOMPARE(
        QApplication::palette().color(QPalette::Text), darkDesktopPalette().color(QPalette::Text));
}

void TestPalettes::themedPagesAreReadable_data()
{
    QTest::addColumn<int>("page");
    QTest::newRow("clock") << 0;
    QTest::newRow("reader") << 1;
    QTest::newRow("chart") << 2;
    QTest::newRow("origins") << 3;
    QTest::newRow("about") << 4;
}

// Every text shown on the page and around it, as the page opens: the buttons (退出 with the
// focus), the page tabs (the page's own one chosen), the period list with 午时 chosen, the panels,
// the labels and the status bar.
void TestPalettes::themedPagesAreReadable()
{
    QFETCH(int, page);
    showOnDesktop(darkDesktopPalette(), Startup::Look::Theme);
    m_form->PageControl1->setCurrentIndex(page);
    QApplication::processEvents();

    QStringList unreadable;
    QStringList read;
    for (const Place &place : textsShown(*m_form)) {
        const Reading reading = readText(place.styled, place.drawnOn, place.area);
        read.append(place.name);
        if (reading.contrast() < ReadableContrast)
            unreadable.append(place.name + u": "_s + reading.describe());
    }
    QVERIFY2(unreadable.isEmpty(), qPrintable(unreadable.join(u"; "_s)));
    const QStringList expected[] = {
        { u"Memo1"_s },
        { u"ListBox1 row 1"_s, u"ListBox1 row 7"_s, u"ListBox1 row 12"_s, u"Memotxt"_s },
        {},
        { u"Memo2"_s },
        { u"Label2"_s },
    };
    for (const QString &name : expected[page]
            + QStringList { u"Button1"_s, u"Button2"_s, u"Button3"_s, u"StatusPanel"_s,
                u"tab 十二时辰时钟"_s, u"tab 关于"_s })
        QVERIFY2(read.contains(name), qPrintable(name + u" was not read"_s));
}

void TestPalettes::themedStatesAreReadable_data()
{
    QTest::addColumn<State>("state");
    QTest::newRow("button under the mouse") << State::HoveredButton;
    QTest::newRow("button pressed") << State::PressedButton;
    QTest::newRow("button disabled") << State::DisabledButton;
    QTest::newRow("tab under the mouse") << State::HoveredTab;
    QTest::newRow("tab disabled") << State::DisabledTab;
    QTest::newRow("chosen period, list focused") << State::ChosenRowFocused;
    QTest::newRow("chosen period, focus elsewhere") << State::ChosenRowUnfocused;
    QTest::newRow("period under the mouse") << State::HoveredRow;
    QTest::newRow("period list disabled") << State::DisabledList;
    QTest::newRow("article text selected") << State::SelectedArticleText;
    QTest::newRow("article panel disabled") << State::DisabledPanel;
    QTest::newRow("article panel focused") << State::FocusedPanel;
    QTest::newRow("error box text") << State::ErrorBoxText;
    QTest::newRow("error box button") << State::ErrorBoxButton;
    QTest::newRow("tooltip") << State::ToolTip;
}

void TestPalettes::themedStatesAreReadable()
{
    QFETCH(State, state);
    showOnDesktop(darkDesktopPalette(), Startup::Look::Theme);
    QTabBar *const tabs = m_form->PageControl1->tabBar();
    QListWidget *const list = m_form->ListBox1;
    QPlainTextEdit *const article = m_form->Memotxt;
    const auto row = [list](int number) {
        return list->visualItemRect(list->item(number - 1)) & list->viewport()->rect();
    };
    WindowTesting::ShownWindow<QMessageBox> box;

    Place place;
    switch (state) {
    case State::HoveredButton:
        QVERIFY(hover(m_form->Button2, m_form->Button2->rect().center()));
        place = { {}, m_form->Button2, m_form->Button2, m_form->Button2->rect() };
        break;
    case State::PressedButton:
        m_form->Button3->setDown(true);
        place = { {}, m_form->Button3, m_form->Button3, m_form->Button3->rect() };
        break;
    case State::DisabledButton:
        m_form->Button2->setEnabled(false);
        place = { {}, m_form->Button2, m_form->Button2, m_form->Button2->rect() };
        break;
    case State::HoveredTab:
        QVERIFY(hover(tabs, tabs->tabRect(2).center()));
        place = { {}, tabs, tabs, tabs->tabRect(2) };
        break;
    case State::DisabledTab:
        tabs->setTabEnabled(3, false);
        place = { {}, tabs, tabs, tabs->tabRect(3) };
        break;
    case State::ChosenRowFocused:
        m_form->PageControl1->setCurrentIndex(1);
        list->setFocus();
        QVERIFY(list->hasFocus());
        place = { {}, list, list->viewport(), row(7) };
        break;
    case State::ChosenRowUnfocused:
        m_form->PageControl1->setCurrentIndex(1);
        article->setFocus();
        QVERIFY(!list->hasFocus());
        place = { {}, list, list->viewport(), row(7) };
        break;
    case State::HoveredRow:
        m_form->PageControl1->setCurrentIndex(1);
        QVERIFY(hover(list->viewport(), row(3).center()));
        place = { {}, list, list->viewport(), row(3) };
        break;
    case State::DisabledList:
        m_form->PageControl1->setCurrentIndex(1);
        list->setEnabled(false);
        place = { {}, list, list->viewport(), row(2) };
        break;
    case State::SelectedArticleText:
        m_form->PageControl1->setCurrentIndex(1);
        article->setFocus();
        article->selectAll();
        QVERIFY(article->textCursor().hasSelection());
        place = { {}, article, article->viewport(), article->viewport()->rect() };
        break;
    case State::DisabledPanel:
        m_form->PageControl1->setCurrentIndex(1);
        article->setEnabled(false);
        place = { {}, article, article->viewport(), article->viewport()->rect() };
        break;
    case State::FocusedPanel:
        m_form->PageControl1->setCurrentIndex(1);
        article->setFocus();
        QVERIFY(article->hasFocus());
        place = { {}, article, article->viewport(), article->viewport()->rect() };
        break;
    case State::ErrorBoxText:
    case State::ErrorBoxButton: {
        box = showErrorBox();
        QVERIFY(box);
        if (state == State::ErrorBoxText) {
            auto *const label = box->findChild<QLabel *>(u"qt_msgbox_label"_s);
            QVERIFY(label);
            place = { {}, label, box.get(), label->geometry() };
        } else {
            QAbstractButton *const ok = box->button(QMessageBox::Ok);
            QVERIFY(ok);
            place = { {}, ok, ok, ok->rect() };
        }
        break;
    }
    case State::ToolTip: {
        QToolTip::showText(
            m_form->Button3->mapToGlobal(QPoint(4, 4)), u"中医参考网站"_s, m_form->Button3);
        QLabel *tip = nullptr;
        QTRY_VERIFY((tip = qobject_cast<QLabel *>([] {
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                if (widget->objectName() == u"qtooltip_label"_s && widget->isVisible())
                    return widget;
            }
            return static_cast<QWidget *>(nullptr);
        }())));
        place = { {}, tip, tip, tip->rect() };
        break;
    }
    }
    QApplication::processEvents();

    const Reading reading = readText(place.styled, place.drawnOn, place.area);
    QVERIFY2(reading.inkPixels > 0, "no text was drawn");
    QVERIFY2(reading.contrast() >= ReadableContrast, qPrintable(reading.describe()));
    QToolTip::hideText();
}

void TestPalettes::themeTakesNoColourFromTheDesktop_data()
{
    themedPagesAreReadable_data();
    QTest::newRow("error box") << -1;
}

// The theme draws the same pixels on a light and a dark desktop: nothing of it is left to the
// desktop's colours, so no text of the desktop's can land on a background of the theme's.
void TestPalettes::themeTakesNoColourFromTheDesktop()
{
    QFETCH(int, page);
    // Started on a light desktop, on a dark one, and on a light one that turns dark while the
    // program runs: the theme draws the same pixels each time.
    QImage drawn[3];
    const QPalette desktops[] = { m_ownPalette, darkDesktopPalette(), m_ownPalette };
    for (int i = 0; i < 3; ++i) {
        showOnDesktop(desktops[i], Startup::Look::Theme);
        if (i == 2) {
            QApplication::setPalette(darkDesktopPalette());
            QApplication::processEvents();
        }
        if (page < 0) {
            const WindowTesting::ShownWindow<QMessageBox> box = showErrorBox();
            QVERIFY(box);
            drawn[i] = box->grab().toImage().convertToFormat(QImage::Format_RGB32);
            continue;
        }
        m_form->PageControl1->setCurrentIndex(page);
        QApplication::processEvents();
        drawn[i] = m_form->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    for (int i = 1; i < 3; ++i) {
        QCOMPARE(drawn[i].size(), drawn[0].size());
        QRect differing;
        for (int y = 0; y < drawn[0].height(); ++y) {
            const auto *a = reinterpret_cast<const QRgb *>(drawn[0].constScanLine(y));
            const auto *b = reinterpret_cast<const QRgb *>(drawn[i].constScanLine(y));
            for (int x = 0; x < drawn[0].width(); ++x) {
                if (a[x] != b[x])
                    differing |= QRect(x, y, 1, 1);
            }
        }
        QVERIFY2(differing.isEmpty(),
            qPrintable(u"%1: the desktop's colours show from (%2, %3) to (%4, %5)"_s
                           .arg(i == 1 ? u"dark desktop"_s : u"turned dark"_s)
                           .arg(differing.left())
                           .arg(differing.top())
                           .arg(differing.right())
                           .arg(differing.bottom())));
    }
}

void TestPalettes::standardLookFollowsTheDesktop_data()
{
    QTest::addColumn<QPalette>("desktop");
    QTest::addColumn<QPalette>("changedTo"); // the desktop's palette while the program runs
    const QPalette dark = darkDesktopPalette();
    const QPalette light = QApplication::style()->standardPalette();
    QTest::newRow("dark desktop") << dark << dark;
    QTest::newRow("light desktop") << light << light;
    QTest::newRow("light, then dark") << light << dark;
    QTest::newRow("dark, then light") << dark << light;
}

// Without the theme the window takes the desktop's colours, as Qt gives them; only the clock
// panel keeps a colour of its own, its red, which must read on the desktop's base, light or dark.
void TestPalettes::standardLookFollowsTheDesktop()
{
    QFETCH(QPalette, desktop);
    QFETCH(QPalette, changedTo);
    showOnDesktop(desktop, Startup::Look::Standard);
    // The desktop's colour scheme changed while the program runs, as Qt hands it on.
    if (changedTo != desktop) {
        QApplication::setPalette(changedTo);
        QApplication::processEvents();
    }
    const QPalette &now = changedTo;
    QCOMPARE(m_form->palette().color(QPalette::Window), now.color(QPalette::Window));
    QCOMPARE(m_form->Memotxt->palette().color(QPalette::Base), now.color(QPalette::Base));
    QCOMPARE(m_form->Memotxt->palette().color(QPalette::Text), now.color(QPalette::Text));
    QCOMPARE(
        m_form->Button1->palette().color(QPalette::ButtonText), now.color(QPalette::ButtonText));

    const QPalette clock = m_form->Memo1->palette();
    QCOMPARE(clock.color(QPalette::Base), now.color(QPalette::Base));
    const QColor red = clock.color(QPalette::Text);
    // Still the clock's red: a red hue, well saturated.
    QVERIFY2(red.hslHue() <= 10 || red.hslHue() >= 350, qPrintable(red.name()));
    QVERIFY2(red.hslSaturation() >= 200, qPrintable(red.name()));
    const Reading reading
        = readText(m_form->Memo1, m_form->Memo1->viewport(), m_form->Memo1->viewport()->rect());
    QVERIFY2(reading.inkPixels > 0, "the clock panel shows no text");
    QVERIFY2(reading.contrast() >= ReadableContrast,
        qPrintable(u"the clock panel's "_s + reading.describe()));
}

QTEST_MAIN(TestPalettes)
#include "tst_palettes.moc"
