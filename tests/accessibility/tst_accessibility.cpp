// The window as a screen reader and a keyboard-only user meet it: every control it shows has a
// name to be read out, and the pages and the periods can be reached without a mouse.

#include "Clock.h"
#include "MessageBox.h"
#include "PeriodTable.h"
#include "Startup.h"
#include "Unit1.h"
#include "WindowSuite.h"
#include "WindowTesting.h"

#include <QAccessible>
#include <QApplication>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

QString accessibleName(QObject *object)
{
    QAccessibleInterface *const interface = QAccessible::queryAccessibleInterface(object);
    return interface ? interface->text(QAccessible::Name) : QString();
}

// The controls a user meets on the shown page and around it: the window's own widgets, not the
// plain panels that only hold them nor the parts Qt builds inside its widgets (viewports,
// scroll bar holders, the page control's tab bar, whose tabs are checked on their own).
QList<QWidget *> visibleControls(QWidget *window)
{
    QList<QWidget *> controls;
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        const QString name = widget->objectName();
        if (!widget->isVisible() || name.isEmpty() || name.startsWith(u"qt_"_s)
            || widget->metaObject() == &QWidget::staticMetaObject)
            continue;
        controls.append(widget);
    }
    return controls;
}

} // namespace

class TestAccessibility : public WindowSuite
{
    Q_OBJECT

public:
    TestAccessibility()
        : WindowSuite(QTime(11, 24, 23))
    { }

private Q_SLOTS:
    void initTestCase() { Startup::prepareApplication(); }
    void init() { QVERIFY(showForm()); }

    void controlsHaveNames_data();
    void controlsHaveNames();
    void pageTabsHaveNames();
    void labelsAreReadAsShown();

    void focusStartsOnExitButton();
    void tabOrder_data();
    void tabOrder();
    void ctrlTabSwitchesPages_data();
    void ctrlTabSwitchesPages();
    void arrowKeysChooseThePeriod_data();
    void arrowKeysChooseThePeriod();

private:
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void focusPageTabs();
};

void TestAccessibility::press(int key, Qt::KeyboardModifiers modifiers)
{
    QWidget *const target = WindowTesting::keyboardFocus(m_form.get());
    QVERIFY(target);
    QTest::keyClick(target, Qt::Key(key), modifiers);
}

void TestAccessibility::focusPageTabs()
{
    m_form->PageControl1->tabBar()->setFocus(Qt::TabFocusReason);
}

void TestAccessibility::controlsHaveNames_data()
{
    QTest::addColumn<int>("page");
    // Among the controls checked on the page: the ones it is there for. Keeps the test from
    // passing on a page whose controls it did not find.
    QTest::addColumn<QStringList>("expected");
    const QStringList always { u"Button1"_s, u"Button2"_s, u"Button3"_s, u"StatusBar1"_s };
    QTest::newRow("clock") << 0 << always + QStringList { u"Image2"_s, u"Memo1"_s };
    QTest::newRow("reader") << 1 << always + QStringList { u"ListBox1"_s, u"Memotxt"_s };
    QTest::newRow("chart") << 2 << always + QStringList { u"Image1"_s };
    QTest::newRow("origins") << 3 << always + QStringList { u"Memo2"_s };
    QTest::newRow("about") << 4 << always + QStringList { u"Label2"_s };
}

void TestAccessibility::controlsHaveNames()
{
    QFETCH(int, page);
    QFETCH(QStringList, expected);
    m_form->PageControl1->setCurrentIndex(page);
    QApplication::processEvents();

    QStringList checked;
    QStringList unnamed;
    for (QWidget *control : visibleControls(m_form.get())) {
        checked.append(control->objectName());
        if (accessibleName(control).trimmed().isEmpty()) {
            unnamed.append(control->objectName() + u" ("_s
                + QString::fromLatin1(control->metaObject()->className()) + u')');
        }
    }
    QVERIFY2(unnamed.isEmpty(), qPrintable(u"without a name: "_s + unnamed.join(u", "_s)));
    for (const QString &name : std::as_const(expected))
        QVERIFY2(checked.contains(name), qPrintable(name + u" was not among the controls"_s));
}

void TestAccessibility::pageTabsHaveNames()
{
    // A screen reader reads the tabs as children of the tab bar, beside its scroll buttons.
    QTabBar *const tabs = m_form->PageControl1->tabBar();
    QAccessibleInterface *const bar = QAccessible::queryAccessibleInterface(tabs);
    QVERIFY(bar);
    QStringList names;
    for (int i = 0; i < bar->childCount(); ++i) {
        QAccessibleInterface *const child = bar->child(i);
        if (child && child->role() == QAccessible::PageTab)
            names.append(child->text(QAccessible::Name));
    }
    QStringList captions;
    for (int i = 0; i < tabs->count(); ++i) {
        QVERIFY(!tabs->tabText(i).trimmed().isEmpty());
        captions.append(tabs->tabText(i));
    }
    QCOMPARE(names, captions);
}

void TestAccessibility::labelsAreReadAsShown()
{
    // A label is read out by what it shows; the about page's names the publisher's host. A
    // button's name begins with its caption, so that a user can say what they see.
    m_form->PageControl1->setCurrentIndex(4);
    QCOMPARE(accessibleName(m_form->Label2), m_form->Label2->text());
    QVERIFY(accessibleName(m_form->Label2).endsWith(u" www.example.com"_s));
    for (QPushButton *button : { m_form->Button1, m_form->Button2, m_form->Button3 })
        QVERIFY2(accessibleName(button).startsWith(button->text()), qPrintable(button->text()));
}

void TestAccessibility::focusStartsOnExitButton()
{
    QCOMPARE(WindowTesting::keyboardFocus(m_form.get()), m_form->Button1);
}

void TestAccessibility::tabOrder_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QStringList>("keys"); // "Tab" or "Backtab"
    QTest::addColumn<QStringList>("focus"); // the control that has the focus after each key
    // The page tabs take the focus for the page control.
    const QString tabs = u"qt_tabwidget_tabbar"_s;
    QTest::newRow("round the clock page from 退出")
        << 0 << u"Button1"_s << QStringList(5, u"Tab"_s)
        << QStringList { u"Button2"_s, tabs, u"Memo1"_s, u"Button3"_s, u"Button1"_s };
    QTest::newRow("into the reader page") << 1 << u"Button2"_s << QStringList(3, u"Tab"_s)
                                          << QStringList { tabs, u"ListBox1"_s, u"Memotxt"_s };
    QTest::newRow("back from the page tabs")
        << 0 << u"Button1"_s << QStringList { u"Tab"_s, u"Tab"_s, u"Backtab"_s }
        << QStringList { u"Button2"_s, tabs, u"Button2"_s };
}

void TestAccessibility::tabOrder()
{
    QFETCH(int, page);
    QFETCH(QString, from);
    QFETCH(QStringList, keys);
    QFETCH(QStringList, focus);
    m_form->PageControl1->setCurrentIndex(page);
    m_form->findChild<QWidget *>(from)->setFocus(Qt::TabFocusReason);
    for (qsizetype i = 0; i < keys.size(); ++i) {
        if (keys.at(i) == u"Tab"_s)
            press(Qt::Key_Tab);
        else
            press(Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(WindowTesting::keyboardFocus(m_form.get())->objectName(), focus.at(i));
    }
}

void TestAccessibility::ctrlTabSwitchesPages_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("to");
    const Qt::KeyboardModifiers back = Qt::ControlModifier | Qt::ShiftModifier;
    QTest::newRow("Ctrl+Tab") << 0 << int(Qt::Key_Tab) << Qt::KeyboardModifiers(Qt::ControlModifier)
                              << 1;
    QTest::newRow("Ctrl+Tab from the last page")
        << 4 << int(Qt::Key_Tab) << Qt::KeyboardModifiers(Qt::ControlModifier) << 0;
    QTest::newRow("Ctrl+Shift+Tab") << 2 << int(Qt::Key_Backtab) << back << 1;
    QTest::newRow("Ctrl+Shift+Tab from the first page") << 0 << int(Qt::Key_Backtab) << back << 4;
    QTest::newRow("Right on the tabs") << 1 << int(Qt::Key_Right) << Qt::KeyboardModifiers() << 2;
}

void TestAccessibility::ctrlTabSwitchesPages()
{
    QFETCH(int, from);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, to);
    m_form->PageControl1->setCurrentIndex(from);
    focusPageTabs();
    press(key, modifiers);
    QCOMPARE(m_form->PageControl1->currentIndex(), to);
    // The focus stays on the tabs, so the next press goes on from there.
    QVERIFY(m_form->PageControl1->hasFocus());
}

void TestAccessibility::arrowKeysChooseThePeriod_data()
{
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<int>("row");
    QTest::newRow("Down") << QList<int> { Qt::Key_Down } << 1;
    QTest::newRow("Down three times")
        << QList<int> { Qt::Key_Down, Qt::Key_Down, Qt::Key_Down } << 3;
    QTest::newRow("Down, Up") << QList<int> { Qt::Key_Down, Qt::Key_Up } << 0;
    QTest::newRow("End") << QList<int> { Qt::Key_End } << 11;
    QTest::newRow("End, Up") << QList<int> { Qt::Key_End, Qt::Key_Up } << 10;
    QTest::newRow("End, Home") << QList<int> { Qt::Key_End, Qt::Key_Home } << 0;
}

void TestAccessibility::arrowKeysChooseThePeriod()
{
    QFETCH(QList<int>, keys);
    QFETCH(int, row);

    // To the reader by keyboard alone: the page tabs, Ctrl+Tab to the reader, Tab into the list.
    focusPageTabs();
    press(Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(m_form->PageControl1->currentWidget(), m_form->TabSheet1);
    press(Qt::Key_Tab);
    QCOMPARE(WindowTesting::keyboardFocus(m_form.get()), m_form->ListBox1);

    // The first period, whether or not the list chose it on taking the focus.
    const QString intro = m_form->Memotxt->toPlainText();
    Widgets::MessageBox::setNextAnswer(QMessageBox::Ok);
    press(Qt::Key_Home);
    for (const int key : std::as_const(keys)) {
        Widgets::MessageBox::setNextAnswer(QMessageBox::Ok);
        press(key);
    }
    const auto box = Widgets::MessageBox::takeLastShown();
    QVERIFY2(!box, box ? qPrintable(u"the reader could not show a period: "_s + box->text) : "");

    QCOMPARE(m_form->ListBox1->currentRow(), row);
    const QList<QListWidgetItem *> selected = m_form->ListBox1->selectedItems();
    QCOMPARE(selected.size(), 1);
    QCOMPARE(m_form->ListBox1->row(selected.constFirst()), row);
    // Each article opens with the name of its period, the first two characters of its row.
    const QString article = m_form->Memotxt->toPlainText();
    QVERIFY(article != intro);
    const QString period = Period::ListCaptions().at(row).left(2);
    QVERIFY2(article.startsWith(period), qPrintable(article.left(20)));
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
