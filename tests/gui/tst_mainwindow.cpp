#include "Clock.h"
#include "ContentStore.h"
#include "Definitions.h"
#include "FakeOpener.h"
#include "MessageBox.h"
#include "ProgramFont.h"
#include "Startup.h"
#include "StyleManager.h"
#include "Unit1.h"
#include "WindowSuite.h"
#include "WindowTesting.h"

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QStatusBar>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include <memory>

#ifdef Q_OS_WIN
#include "NativeWindow.h"
#endif

using namespace Qt::Literals::StringLiterals;

namespace {

// The clock panel's own red: a red hue, well saturated (its shade depends on the panel's base).
bool isClockRed(const QColor &colour)
{
    return (colour.hslHue() <= 10 || colour.hslHue() >= 350) && colour.hslSaturation() >= 200;
}

} // namespace

class TestMainWindow : public WindowSuite
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_opener.isValid()); }
    void init();

    void startState();
    void fixedSizeAndFlags();
#ifdef Q_OS_WIN
    void windowAsWindowsKeepsIt();
#endif
    void windowIconHasEverySize();
    void pagesInOrder();
    void linksCarryProductAndVersion();
    void linkNobodyOpensIsShown_data();
    void linkNobodyOpensIsShown();
    void qtTextsAreChinese_data()
    {
        looks_data();
    }
    void qtTextsAreChinese();
    void closingDeletesChartFile_data();
    void closingDeletesChartFile();
    void themeRulesColours();
    void missingThemeKeepsStandardLook();

    void looks_data();
    void everyControlShowsTheWindowFont_data()
    {
        looks_data();
    }
    void everyControlShowsTheWindowFont();
    void keysActivateTheFocusedButton_data();
    void keysActivateTheFocusedButton();
    void clickReadsTheRowEvenWhenChosen_data()
    {
        looks_data();
    }
    void clickReadsTheRowEvenWhenChosen();
    void pageTabsAreButtons_data()
    {
        looks_data();
    }
    void pageTabsAreButtons();
    void pagesAreFilled_data()
    {
        looks_data();
    }
    void pagesAreFilled();

private:
    void cleanupTest() override;
    // The window as the program runs it, ticking.
    [[nodiscard]] bool showForm()
    {
        return WindowSuite::showForm(Ticks::FromTimer);
    }
    void clickRow(int row);

    // Takes the links the window hands to the desktop, instead of a browser.
    FakeOpener m_opener;
};

void TestMainWindow::init()
{
    // As the program runs: under its theme. Tests of the standard look switch to it themselves.
    Startup::prepareApplication();
    QVERIFY(!Widgets::MessageBox::takeLastShown());
    QVERIFY(showForm());
}

void TestMainWindow::cleanupTest()
{
    m_opener.forgetLinks();
    QVERIFY(m_opener.opens());
}

void TestMainWindow::startState()
{
    QCOMPARE(m_form->windowTitle(), u"Tessamid1.0.20140125"_s);
    QCOMPARE(m_form->windowHandle()->title(), u"Tessamid1.0.20140125"_s);
    // The name the window gives the desktop to find its entry and icon by (Wayland's app id).
    QCOMPARE(QGuiApplication::desktopFileName(), u"io.github.tessamid.Tessamid"_s);
    QCOMPARE(m_form->ProductId, u"velantrix"_s);
    QCOMPARE(m_form->PageControl1->currentWidget(), m_form->TabSheet4);
    // The clock panel stays empty until the first tick, a second after the window is made: seen
    // in a window of its own before any event is handled, as showing one may take a second.
    const TForm1 fresh(FormEnvironment { &m_clock, folder() });
    QVERIFY(fresh.Memo1->toPlainText().isEmpty());
    QCOMPARE(fresh.Label1->text(), u"时间"_s);
    QVERIFY(fresh.Timer1->isActive());
    QCOMPARE(fresh.Timer1->interval(), 1000);
    QVERIFY(m_form->ListBox1->selectedItems().isEmpty());
    QCOMPARE(m_form->ListBox1->count(), 12);
    QCOMPARE(m_form->ListBox1->item(6)->text(), u"午时 ( 11时至13时)"_s);
    QVERIFY(m_form->Memotxt->toPlainText().startsWith(
        u"古人把一昼夜划分成十二个时段，每一个时段叫一个时辰。"_s));
    // The carried texts, whole (their lines are tst_carriedcontent's).
    QCOMPARE(
        m_form->Memotxt->toPlainText(), Content::readLayoutText(Content::LayoutItem::Introduction));
    QCOMPARE(m_form->Memo2->toPlainText(), Content::readLayoutText(Content::LayoutItem::Origins));
    QVERIFY(!m_form->Image1->hasImage());
    QCOMPARE(m_form->Image2->image().size(), QSize(1024, 1024));
    QCOMPARE(m_form->Image2->size(), QSize(606, 609));
    QVERIFY(!m_form->Label1->isVisible());
    QVERIFY(!m_form->Edit_SoftVer->isVisible());
    QCOMPARE(m_form->Edit_SoftVer->text(), u"1.0.20140125"_s);
    QVERIFY(m_form->Label2->text().endsWith(u" www.example.com"_s));
    // The status bar's one panel shows its whole text.
    QVERIFY(!m_form->StatusPanel->text().isEmpty());
    QVERIFY(m_form->StatusPanel->width() >= m_form->StatusPanel->sizeHint().width());
    QVERIFY(m_form->StatusPanel->isVisible());
}

void TestMainWindow::fixedSizeAndFlags()
{
    QCOMPARE(m_form->size(), QSize(981, 698));
    QCOMPARE(m_form->minimumSize(), QSize(981, 698));
    QCOMPARE(m_form->maximumSize(), QSize(981, 698));
    const Qt::WindowFlags flags = m_form->windowFlags();
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowSystemMenuHint));
    // The buttons stand in one row between the pages and the status bar.
    QCOMPARE(m_form->Button3->geometry(), QRect(720, 648, 75, 25));
    QCOMPARE(m_form->Button2->geometry(), QRect(808, 648, 75, 25));
    QCOMPARE(m_form->Button1->geometry(), QRect(898, 648, 75, 25));
    QCOMPARE(m_form->StatusBar1->geometry(), QRect(0, 679, 981, 19));
}

#ifdef Q_OS_WIN
void TestMainWindow::windowAsWindowsKeepsIt()
{
    // What the system itself holds for the window: its caption, client area, style and place.
    const auto window = reinterpret_cast<HWND>(m_form->winId());
    QCOMPARE(NativeWindow::caption(window), u"Tessamid1.0.20140125"_s);
    QCOMPARE(NativeWindow::clientSize(window), QSize(981, 698));
    // A single fixed border and no maximise box, but the system menu and minimising.
    const LONG_PTR style = NativeWindow::style(window);
    QVERIFY(!(style & WS_MAXIMIZEBOX));
    QVERIFY(!(style & WS_THICKFRAME));
    QVERIFY(style & WS_MINIMIZEBOX);
    QVERIFY(style & WS_SYSMENU);
    QCOMPARE(style & WS_CAPTION, LONG_PTR(WS_CAPTION));
    QVERIFY2(NativeWindow::isCentred(window), qPrintable(NativeWindow::placeText(window)));
}
#endif

void TestMainWindow::windowIconHasEverySize()
{
    // The desktops are offered every carried size, each drawn from its own picture.
    const QIcon icon = m_form->windowIcon();
    QList<QSize> sizes;
    for (const int size : Identity::IconSizes)
        sizes.append(QSize(size, size));
    QCOMPARE(icon.availableSizes(), sizes);
    // Compared premultiplied, as a pixmap holds them: turning them straight again rounds by
    // the processor's approximate reciprocal, differently on different machines.
    for (const int size : { 16, 48, 256 }) {
        const QImage carried = QImage::fromData(
            Content::readItem(Content::iconItemName(size), Content::ItemType::Layout), "PNG");
        QCOMPARE(icon.pixmap(QSize(size, size), 1.0)
                     .toImage()
                     .convertToFormat(QImage::Format_ARGB32_Premultiplied),
            carried.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }
    // A size between two pictures comes from the larger one, scaled down once.
    QCOMPARE(icon.pixmap(QSize(40, 40), 1.0).size(), QSize(40, 40));
}

void TestMainWindow::pagesInOrder()
{
    const QStringList titles { u"十二时辰时钟"_s, u"中医Morvessa"_s, u"经络运行图"_s,
        u"十二时辰的由来"_s, u"关于"_s };
    QCOMPARE(m_form->PageControl1->count(), titles.size());
    for (int page = 0; page < titles.size(); ++page)
        QCOMPARE(m_form->PageControl1->tabText(page), titles.at(page));
    QCOMPARE(m_form->PageControl1->widget(1), m_form->TabSheet1);
    QCOMPARE(m_form->PageControl1->widget(2), m_form->TabSheet3);
    QCOMPARE(m_form->PageControl1->widget(3), m_form->TabSheet5);
    QCOMPARE(m_form->PageControl1->widget(4), m_form->TabSheet2);
}

void TestMainWindow::linksCarryProductAndVersion()
{
    // Each click is a request of its own, made once the one before has been taken.
    for (QPushButton *const button : { m_form->Button2, m_form->Button2, m_form->Button3 }) {
        const qsizetype taken = m_opener.links().size();
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_COMPARE(m_opener.links().size(), taken + 1);
    }
    const QList<QUrl> expected {
        QUrl(u"http://www.example.com/?qq=velantrix1.0.20140125"_s),
        QUrl(u"http://www.example.com/?qq=velantrix1.0.20140125"_s),
        QUrl(u"http://tcm.example.org/?qq=velantrix1.0.20140125"_s),
    };
    QCOMPARE(m_opener.links(), expected);
    QCOMPARE(m_opener.links().constLast().toString(),
        u"http://tcm.example.org/?qq=velantrix1.0.20140125"_s);

    // The link reads the version from its control each time.
    m_form->Edit_SoftVer->setText(u"2.0"_s);
    QTest::mouseClick(m_form->Button3, Qt::LeftButton);
    QTRY_COMPARE(m_opener.links().size(), 4);
    QCOMPARE(m_opener.links().constLast().toString(), u"http://tcm.example.org/?qq=velantrix2.0"_s);
    // Whatever the value holds, it stays in the query: the link still leads to the same host.
    m_form->Edit_SoftVer->setText(u"@evil.example/#x;$(touch x)"_s);
    QTest::mouseClick(m_form->Button3, Qt::LeftButton);
    QTRY_COMPARE(m_opener.links().size(), 5);
    QCOMPARE(m_opener.links().constLast().host(), u"tcm.example.org"_s);
    QCOMPARE(m_opener.links().constLast().path(), u"/"_s);
    QVERIFY(!Widgets::MessageBox::takeLastShown());
}

void TestMainWindow::linkNobodyOpensIsShown_data()
{
    QTest::addColumn<QByteArray>("opener"); // what xdg-open does; empty: nothing takes links
    QTest::addColumn<bool>("shown"); // the box that gives the address
    QTest::newRow("opened") << QByteArray("exit 0") << false;
#ifndef Q_OS_WIN
    // What xdg-open reports in its exit status, and when: the Windows shell answers at once
    // whether it started the program registered for links, and reports nothing after that.
    QTest::newRow("no program for links (3)") << QByteArray("exit 3") << true;
    QTest::newRow("no browser started (4)") << QByteArray("exit 4") << true;
    QTest::newRow("killed") << QByteArray("kill -KILL $$") << true;
    QTest::newRow("gives up after a while") << QByteArray("sleep 1; exit 3") << true;
    QTest::newRow("handed on, ends later") << QByteArray("sleep 7; exit 3") << false;
#endif
    QTest::newRow("no program to open it") << QByteArray() << true;
}

void TestMainWindow::linkNobodyOpensIsShown()
{
    QFETCH(QByteArray, opener);
    QFETCH(bool, shown);
#ifdef Q_OS_WIN
    QVERIFY(opener.isEmpty() ? m_opener.opensNothing() : m_opener.opens());
#else
    const QByteArray path = qgetenv("PATH");
    if (opener.isEmpty()) // only the suite's own folders: no xdg-open and no browser
        qputenv("PATH", QFile::encodeName(QCoreApplication::applicationDirPath()));
    QVERIFY(m_opener.behave(opener));
#endif
    Widgets::MessageBox::setNextAnswer(QMessageBox::Ok);
    QElapsedTimer clicked;
    clicked.start();
    QTest::mouseClick(m_form->Button3, Qt::LeftButton);
#ifndef Q_OS_WIN
    qputenv("PATH", path);
#endif
    // The window goes on while the opener works: the click is over long before the opener.
    QVERIFY2(clicked.elapsed() < 900, qPrintable(QString::number(clicked.elapsed())));

    std::optional<Widgets::MessageBox::Shown> box;
    if (shown) {
        QVERIFY(QTest::qWaitFor(
            [&box] { return (box = Widgets::MessageBox::takeLastShown()).has_value(); }, 10000));
        QCOMPARE(box->icon, QMessageBox::Critical);
        QCOMPARE(box->title, u"Quorvane"_s);
        QVERIFY2(box->text.endsWith(u"\n\nhttp://tcm.example.org/?qq=velantrix1.0.20140125"_s),
            qPrintable(box->text));
    } else {
        // Past the time an opener has to say that nothing took the link.
        QTest::qWait(opener.startsWith("sleep") ? 9000 : 1000);
        QVERIFY(!Widgets::MessageBox::takeLastShown());
    }
    if (!opener.isEmpty())
        QTRY_COMPARE(m_opener.links().size(), 1);
    QVERIFY(m_form->isVisible());
}

void TestMainWindow::qtTextsAreChinese()
{
    QFETCH(bool, themed);
    Startup::prepareApplication(themed ? Startup::Look::Theme : Startup::Look::Standard);
    QVERIFY(showForm());

    // The box a link nobody opens brings up, as the user gets it: its one button. The box runs
    // its own event loop; it is read and answered from inside that loop, clicked again until it
    // has gone, and closed by hand, failing the test, if clicks do not close it.
    QStringList buttons;
    int clicks = 0;
    QTimer answer;
    answer.callOnTimeout(this, [&] {
        auto *const box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        if (buttons.isEmpty()) {
            for (const QAbstractButton *button : box->buttons())
                buttons.append(button->text());
        }
        if (++clicks > 100)
            box->done(QMessageBox::Ok);
        else
            QTest::mouseClick(box->buttons().constFirst(), Qt::LeftButton);
    });
    answer.start(50);
    QVERIFY(m_opener.opensNothing());
    QTest::mouseClick(m_form->Button3, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!buttons.isEmpty() && !QApplication::activeModalWidget(), 10000);
    answer.stop();
    QVERIFY2(clicks <= 100, "the box stayed open through a hundred clicks on its button");
    QCOMPARE(buttons, QStringList { u"确定"_s });
    QTRY_VERIFY(!QApplication::activeModalWidget());

    // The menu a right click on the article panel opens.
    m_form->PageControl1->setCurrentWidget(m_form->TabSheet1);
    QWidget *const viewport = m_form->Memotxt->viewport();
    QTRY_VERIFY(viewport->isVisible());
    const QPoint at(40, 40);
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
    QApplication::sendEvent(viewport, &click);
    QMenu *menu = nullptr;
    QTRY_VERIFY((menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())));
    QTRY_VERIFY(menu->isVisible());
    QStringList texts;
    for (const QAction *action : menu->actions()) {
        if (!action->isSeparator())
            texts.append(action->text().section(u'\t', 0, 0));
    }
    menu->close();
    const QStringList expected { u"撤消(&U)"_s, u"重做(&R)"_s, u"剪切(&T)"_s, u"复制(&C)"_s,
        u"粘贴(&P)"_s, u"删除"_s, u"全选"_s };
    QCOMPARE(texts, expected);
}

void TestMainWindow::closingDeletesChartFile_data()
{
    QTest::addColumn<bool>("selectFirst");
    QTest::addColumn<bool>("byButton");
    QTest::newRow("退出 after a selection") << true << true;
    QTest::newRow("close button after a selection") << true << false;
    QTest::newRow("close button, nothing selected") << false << false;
}

void TestMainWindow::closingDeletesChartFile()
{
    QFETCH(bool, selectFirst);
    QFETCH(bool, byButton);
    const QString chartFile = m_form->TempChartPath();
    QCOMPARE(QFileInfo(chartFile).absolutePath(), QDir(folder()).absolutePath());
    if (selectFirst) {
        m_form->ListBox1->setCurrentRow(3);
        QVERIFY(QFileInfo::exists(chartFile));
    }
    if (byButton)
        QTest::mouseClick(m_form->Button1, Qt::LeftButton);
    else
        m_form->close(); // what the title bar's close button and Alt+F4 ask for
    QVERIFY(!m_form->isVisible());
    QVERIFY(!QFileInfo::exists(chartFile));
    QVERIFY(!Widgets::MessageBox::takeLastShown());
}

void TestMainWindow::themeRulesColours()
{
    // Without the theme the clock panel shows in red.
    Widgets::StyleManager::resetToStandardLook();
    QVERIFY(showForm());
    QVERIFY(isClockRed(m_form->Memo1->palette().color(QPalette::Text)));

    QVERIFY(Startup::TrySetStyle(u"iceberg CLASSICO"_s));
    QCOMPARE(Widgets::StyleManager::activeStyleName(), u"Iceberg Classico"_s);
    QVERIFY(!Widgets::MessageBox::takeLastShown());
    m_form->Memo1->ensurePolished();
    const QColor text = m_form->Memo1->palette().color(QPalette::Text);
    QVERIFY2(!isClockRed(text), qPrintable(text.name()));
    QCOMPARE(text, m_form->Memotxt->palette().color(QPalette::Text));
    // The theme brings colours, not fonts: the panels keep their sizes under it, also in a
    // window created after the theme was applied.
    QCOMPARE(m_form->Memo1->font().pixelSize(), 16);
    QVERIFY(showForm());
    QCOMPARE(m_form->Memo1->font().pixelSize(), 16);
    QCOMPARE(m_form->Memotxt->font().pixelSize(), 16);
    QCOMPARE(m_form->font().pixelSize(), 13);
    // The pages keep their places under the theme.
    m_form->PageControl1->setCurrentIndex(1);
    QTRY_VERIFY2(m_form->TabSheet1->height() >= 611 && m_form->TabSheet1->width() >= 973,
        qPrintable(u"%1x%2"_s.arg(m_form->TabSheet1->width()).arg(m_form->TabSheet1->height())));
    QCOMPARE(m_form->size(), QSize(981, 698));
    // Back to the standard look while the window is open: the panel is red again.
    Widgets::StyleManager::resetToStandardLook();
    QApplication::processEvents();
    QVERIFY2(isClockRed(m_form->Memo1->palette().color(QPalette::Text)),
        qPrintable(m_form->Memo1->palette().color(QPalette::Text).name()));
}

void TestMainWindow::missingThemeKeepsStandardLook()
{
    Widgets::StyleManager::resetToStandardLook();
    QVERIFY(showForm());
    Widgets::MessageBox::setNextAnswer(QMessageBox::Close);
    QVERIFY(!Startup::TrySetStyle(u"Glacier Modern"_s));
    const std::optional<Widgets::MessageBox::Shown> box = Widgets::MessageBox::takeLastShown();
    QVERIFY(box);
    QCOMPARE(box->title, u"Error"_s);
    QCOMPARE(box->text, u"Style 'Glacier Modern' not found"_s);
    QCOMPARE(box->icon, QMessageBox::Critical);
    QCOMPARE(box->buttons, QMessageBox::StandardButtons(QMessageBox::Close));
    QVERIFY(qApp->styleSheet().isEmpty());
    QVERIFY(isClockRed(m_form->Memo1->palette().color(QPalette::Text)));

    // Asked quietly, nothing is shown.
    QVERIFY(!Startup::TrySetStyle(u"Glacier Modern"_s, Startup::MissingTheme::Quiet));
    QVERIFY(!Widgets::MessageBox::takeLastShown());
}

void TestMainWindow::looks_data()
{
    QTest::addColumn<bool>("themed");
    QTest::newRow("theme") << true;
    QTest::newRow("standard look") << false;
}

void TestMainWindow::everyControlShowsTheWindowFont()
{
    QFETCH(bool, themed);
    Startup::prepareApplication(themed ? Startup::Look::Theme : Startup::Look::Standard);
    QVERIFY(showForm());
    // The family the chosen font resolves to on this machine, whichever of its families that is.
    const QFontInfo chosen(ProgramFont::chinese(ProgramFont::WindowPixels));
    QVERIFY2(
        QFontDatabase::writingSystems(chosen.family()).contains(QFontDatabase::SimplifiedChinese),
        qPrintable(chosen.family() + u" has no Simplified Chinese"_s));

    // Every control that draws text, on every page: what the font resolves to, not what was
    // asked for.
    QSet<QString> checked;
    QStringList wrong;
    for (int page = 0; page < m_form->PageControl1->count(); ++page) {
        m_form->PageControl1->setCurrentIndex(page);
        QApplication::processEvents();
        for (QWidget *control : m_form->findChildren<QWidget *>()) {
            const bool drawsText = qobject_cast<QAbstractButton *>(control)
                || qobject_cast<QLabel *>(control) || qobject_cast<QAbstractScrollArea *>(control)
                || qobject_cast<QTabBar *>(control) || qobject_cast<QStatusBar *>(control);
            if (!drawsText || !control->isVisible())
                continue;
            const bool panel = control == m_form->Memo1 || control == m_form->Memotxt;
            const int pixels = panel ? ProgramFont::PanelPixels : ProgramFont::WindowPixels;
            const QFontInfo shown(control->font());
            checked.insert(control->objectName());
            if (shown.family() != chosen.family() || shown.pixelSize() != pixels) {
                wrong.append(u"%1: %2 %3 px"_s.arg(control->objectName(), shown.family())
                                 .arg(shown.pixelSize()));
            }
        }
    }
    wrong.removeDuplicates();
    QVERIFY2(
        wrong.isEmpty(), qPrintable(u"not in %1: "_s.arg(chosen.family()) + wrong.join(u", "_s)));
    for (const QString &name : { u"qt_tabwidget_tabbar"_s, u"Memo1"_s, u"ListBox1"_s, u"Memotxt"_s,
             u"Memo2"_s, u"Label2"_s, u"Button1"_s, u"Button2"_s, u"Button3"_s, u"StatusBar1"_s,
             u"StatusPanel"_s })
        QVERIFY2(checked.contains(name), qPrintable(name + u" was not checked"_s));

    // The list's rows are as tall as the font's lines, not those of some other font.
    QListWidget *const list = m_form->ListBox1;
    m_form->PageControl1->setCurrentIndex(1);
    const int pitch
        = list->visualItemRect(list->item(1)).top() - list->visualItemRect(list->item(0)).top();
    QVERIFY2(pitch >= QFontMetrics(ProgramFont::chinese(ProgramFont::WindowPixels)).height(),
        qPrintable(QString::number(pitch)));
}

void TestMainWindow::keysActivateTheFocusedButton_data()
{
    QTest::addColumn<bool>("themed");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    const struct
    {
        const char *name;
        int key;
        Qt::KeyboardModifiers modifiers;
    } keys[] = {
        { "Return", Qt::Key_Return, Qt::NoModifier },
        { "keypad Enter", Qt::Key_Enter, Qt::KeypadModifier },
        { "Space", Qt::Key_Space, Qt::NoModifier },
    };
    for (const bool themed : { true, false }) {
        for (const char *button : { "Button1", "Button2", "Button3" }) {
            for (const auto &key : keys) {
                QTest::addRow("%s, %s on %s", themed ? "theme" : "standard look", key.name, button)
                    << themed << QString::fromLatin1(button) << key.key << key.modifiers;
            }
        }
    }
}

void TestMainWindow::keysActivateTheFocusedButton()
{
    QFETCH(bool, themed);
    QFETCH(QString, button);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    Startup::prepareApplication(themed ? Startup::Look::Theme : Startup::Look::Standard);
    QVERIFY(showForm());
    m_form->ListBox1->setCurrentRow(3);
    const QString chartFile = m_form->TempChartPath();
    QVERIFY(QFileInfo::exists(chartFile));

    auto *const target = m_form->findChild<QPushButton *>(button);
    QVERIFY(target);
    target->setFocus(Qt::TabFocusReason);
    QCOMPARE(WindowTesting::keyboardFocus(m_form.get()), target);
    QTest::keyClick(WindowTesting::keyboardFocus(m_form.get()), Qt::Key(key), modifiers);

    if (target == m_form->Button1) {
        QTRY_VERIFY(!m_form->isVisible());
        QVERIFY(!QFileInfo::exists(chartFile));
        QVERIFY(m_opener.links().isEmpty());
    } else {
        const QString host
            = target == m_form->Button2 ? u"www.example.com"_s : u"tcm.example.org"_s;
        QTRY_COMPARE(m_opener.links().size(), 1);
        QCOMPARE(m_opener.links().constFirst().host(), host);
        QVERIFY(m_form->isVisible());
    }
}

void TestMainWindow::clickRow(int row)
{
    QListWidget *const list = m_form->ListBox1;
    QTest::mouseClick(
        list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
}

void TestMainWindow::clickReadsTheRowEvenWhenChosen()
{
    QFETCH(bool, themed);
    Startup::prepareApplication(themed ? Startup::Look::Theme : Startup::Look::Standard);
    QVERIFY(showForm());
    m_form->PageControl1->setCurrentIndex(1);
    const QString chartFile = m_form->TempChartPath();

    clickRow(6);
    QVERIFY(m_form->Memotxt->toPlainText().startsWith(u"午时--养心经"_s));
    QVERIFY(QFileInfo::exists(chartFile));
    // Its chart waits on the chart page.
    const QImage chart = QImage::fromData(Content::readItem(Content::chartItemName(7)));
    QCOMPARE(m_form->Image1->image().convertedTo(chart.format()), chart);

    // Typed over and its chart file removed by hand: a click on the chosen row brings both back.
    m_form->Memotxt->setFocus();
    QTest::keyClicks(m_form->Memotxt, u"typed over"_s);
    QVERIFY(!m_form->Memotxt->toPlainText().startsWith(u"午时--养心经"_s));
#ifdef Q_OS_WIN
    // Windows lets no one remove the file while the program holds it.
    QVERIFY(!QFile::remove(chartFile));
#else
    QVERIFY(QFile::remove(chartFile));
#endif
    clickRow(6);
    QVERIFY(m_form->Memotxt->toPlainText().startsWith(u"午时--养心经"_s));
    QVERIFY(QFileInfo::exists(chartFile));

    clickRow(2);
    QVERIFY(m_form->Memotxt->toPlainText().startsWith(u"寅时--养肺经"_s));
    QCOMPARE(m_form->ListBox1->currentRow(), 2);
    QVERIFY(!Widgets::MessageBox::takeLastShown());
}

void TestMainWindow::pageTabsAreButtons()
{
    QFETCH(bool, themed);
    Startup::prepareApplication(themed ? Startup::Look::Theme : Startup::Look::Standard);
    QVERIFY(showForm());
    m_form->PageControl1->setCurrentIndex(2);
    QTabBar *const tabs = m_form->PageControl1->tabBar();
    const QImage drawn = m_form->grab().toImage();
    const qreal ratio = drawn.devicePixelRatio();
    const auto pixel = [&](int x, int y) {
        const QPoint at = tabs->mapTo(m_form.get(), QPoint(x, y));
        return drawn.pixelColor((QPointF(at) * ratio).toPoint());
    };

    // Each tab stands apart from the next, with the window's background between them, as a row
    // of buttons does (tabs of a notebook touch).
    const QRect last = tabs->tabRect(tabs->count() - 1);
    const int beyond = tabs->mapTo(m_form->PageControl1, last.topRight()).x() + 20;
    QVERIFY(beyond < m_form->PageControl1->width());
    const QColor background = pixel(last.right() + 20, last.center().y());
    for (int i = 0; i < tabs->count() - 1; ++i) {
        const QRect tab = tabs->tabRect(i);
        QCOMPARE(pixel(tab.right(), tab.center().y()), background);
    }
    // The chosen one is pressed: filled otherwise than the others.
    const QRect chosen = tabs->tabRect(2);
    const QRect other = tabs->tabRect(0);
    QVERIFY(pixel(chosen.left() + 5, chosen.top() + 5) != pixel(other.left() + 5, other.top() + 5));
}

void TestMainWindow::pagesAreFilled()
{
    QFETCH(bool, themed);
    Startup::prepareApplication(themed ? Startup::Look::Theme : Startup::Look::Standard);
    QVERIFY(showForm());

    m_form->PageControl1->setCurrentIndex(1);
    QApplication::processEvents();
    const QSize reader = m_form->TabSheet1->size();
    QCOMPARE(m_form->ListBox1->geometry(), QRect(0, 0, 131, reader.height()));
    QCOMPARE(m_form->Memotxt->geometry(), QRect(131, 0, reader.width() - 131, reader.height()));

    m_form->PageControl1->setCurrentIndex(3);
    QApplication::processEvents();
    QCOMPARE(m_form->Memo2->geometry(), m_form->TabSheet5->rect());
    QCOMPARE(m_form->size(), QSize(981, 698));
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
