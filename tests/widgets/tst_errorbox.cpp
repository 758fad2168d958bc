/*
 * Checks that a handler wrapped by Widgets::guarded() catches what it throws and shows it in a
 * critical box with the application's title and only an Ok button, and that later handlers run as
 * usual. Each data row throws one kind of exception from Thrower and gives the text the box must
 * show. The message-box hooks queue the next answer, take the last box shown, or make the next box
 * fail; cleanup() resets them after each test so nothing carries over.
 */
#include "Error.h"
#include "ErrorBox.h"
#include "MessageBox.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <new>
#include <stdexcept>

using namespace Qt::Literals::StringLiterals;

namespace {

class Thrower : public QWidget
{
public:
    void throwPlatformError() { throw Platform::Error(u"出错了"_s); }
    void throwStandardError() { throw std::runtime_error("disk full"); }
    void throwSomething() { throw 42; }
    void throwOutOfMemory() { throw std::bad_alloc(); }
    void succeed() { ++calls; }
    int calls = 0;
};

} // namespace

class TestErrorBox : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Set once for the case; every box's title is compared against it.
    void initTestCase() { Widgets::setApplicationTitle(u"Quorvane"_s); }
    void cleanup() { Widgets::MessageBox::reset(); }
    void guardShowsEscapingErrors_data();
    void guardShowsEscapingErrors();
    void guardSurvivesAFailingBox();
};

void TestErrorBox::guardShowsEscapingErrors_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<QString>("text");
    // A Platform::Error and a std::runtime_error are shown as their own text plus a full stop;
    // other throws get fixed texts.
    QTest::newRow("program error") << 0 << u"出错了。"_s;
    QTest::newRow("standard error") << 1 << u"disk full."_s;
    QTest::newRow("anything else")
        << 2 << u"出现了未知的错误，这一步没有完成。请重新启动程序后再试。"_s;
    QTest::newRow("out of memory") << 3 << u"内存不足，这一步没有完成。请关闭一些程序后再试。"_s;
}

void TestErrorBox::guardShowsEscapingErrors()
{
    QFETCH(int, which);
    QFETCH(QString, text);
    using Handler = void (Thrower::*)();
    // The data rows' "which" values 0 to 3 index this array, so their order must match.
    const Handler handlers[] = { &Thrower::throwPlatformError, &Thrower::throwStandardError,
        &Thrower::throwSomething, &Thrower::throwOutOfMemory };
    Thrower object;

    // Queued before the call, because the box is shown during it.
    Widgets::MessageBox::setNextAnswer(QMessageBox::Ok);
    Widgets::guarded(&object, handlers[which])(); // must not throw
    const std::optional<Widgets::MessageBox::Shown> box = Widgets::MessageBox::takeLastShown();
    QVERIFY(box);
    QCOMPARE(box->text, text);
    QCOMPARE(box->title, u"Quorvane"_s);
    QCOMPARE(box->icon, QMessageBox::Critical);
    QCOMPARE(box->buttons, QMessageBox::StandardButtons(QMessageBox::Ok));

    // The program goes on: the next handler runs as usual and shows nothing.
    Widgets::guarded(&object, &Thrower::succeed)();
    QCOMPARE(object.calls, 1);
    QVERIFY(!Widgets::MessageBox::takeLastShown());
}

void TestErrorBox::guardSurvivesAFailingBox()
{
    // Out of memory, not even the box can be shown: still nothing reaches Qt's event loop.
    Thrower object;
    Widgets::MessageBox::failNextBox();
    Widgets::guarded(&object, &Thrower::throwStandardError)(); // must not throw
    // The failed box still counts as shown, so one is taken here.
    QVERIFY(Widgets::MessageBox::takeLastShown());
    // The next error is shown as usual.
    Widgets::MessageBox::setNextAnswer(QMessageBox::Ok);
    Widgets::guarded(&object, &Thrower::throwPlatformError)();
    QCOMPARE(Widgets::MessageBox::takeLastShown()->text, u"出错了。"_s);
}

QTEST_MAIN(TestErrorBox)
#include "tst_errorbox.moc"
