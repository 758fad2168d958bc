/*
 * Checks what the user sees when an error escapes a handler. errorBoxText adds a full stop where a
 * message lacks one. Platform::guarded wraps a member call so that whatever it throws is caught
 * and shown in a critical box titled with the application title, rather than escaping. Test hooks
 * on MessageBox take the place of the user and the screen: setNextAnswer queues the answer,
 * takeLastShown returns what the last box held, failNextBox makes the next box fail, and cleanup's
 * reset clears this state between tests.
 */
#include "Application.h"
#include "Error.h"
#include "MessageBox.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <new>
#include <stdexcept>

using namespace Qt::Literals::StringLiterals;

namespace {

// Handlers for guarded, each throwing a different kind of exception; succeed only counts its
// calls.
class Thrower : public QWidget
{
public:
    void throwPlatformError() { throw Platform::Error(u"出错了"_s); }
    void throwStandardError() { throw std::runtime_error("disk full"); }
    // A thrown value that is no exception class at all, which gets the generic unknown-error text.
    void throwSomething() { throw 42; }
    // std::bad_alloc gets its own out-of-memory text rather than the standard error's what() text.
    void throwOutOfMemory() { throw std::bad_alloc(); }
    void succeed() { ++calls; }
    int calls = 0;
};

} // namespace

class TestApplication : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { Platform::setApplicationTitle(u"Quorvane"_s); }
    void cleanup() { Platform::MessageBox::reset(); }
    void fullStopRule_data();
    void fullStopRule();
    void guardShowsEscapingErrors_data();
    void guardShowsEscapingErrors();
    void guardSurvivesAFailingBox();
};

void TestApplication::fullStopRule_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letter") << u"Resource X not found"_s << u"Resource X not found."_s;
    QTest::newRow("full stop already") << u"Done."_s << u"Done."_s;
    // Characters before "." in code order get no full stop; everything after does.
    QTest::newRow("exclamation mark") << u"Stop!"_s << u"Stop!"_s;
    // In code order '!' (0x21) and '-' (0x2D) come before '.' (0x2E), and '/' (0x2F) comes after
    // it.
    QTest::newRow("hyphen") << u"a-"_s << u"a-"_s;
    QTest::newRow("slash") << u"a/"_s << u"a/."_s;
    QTest::newRow("digit") << u"Error 5"_s << u"Error 5."_s;
    // Chinese text takes its own full stop, and none after a mark of its own.
    QTest::newRow("Chinese") << u"出错了"_s << u"出错了。"_s;
    QTest::newRow("Chinese full stop") << u"出错。"_s << u"出错。"_s;
    QTest::newRow("Chinese question mark") << u"要继续吗？"_s << u"要继续吗？"_s;
    QTest::newRow("Chinese closing bracket") << u"见说明（第二页）"_s << u"见说明（第二页）"_s;
    // The message ends in an ASCII letter, so it takes "." and not "。", although it begins in
    // Chinese.
    QTest::newRow("file name at the end") << u"找不到 temp.jpg"_s << u"找不到 temp.jpg."_s;
    // An empty message stays empty, with no full stop added.
    QTest::newRow("empty") << QString() << QString();
}

void TestApplication::fullStopRule()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(Platform::errorBoxText(message), shown);
}

void TestApplication::guardShowsEscapingErrors_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<QString>("text");
    QTest::newRow("program error") << 0 << u"出错了。"_s;
    QTest::newRow("standard error") << 1 << u"disk full."_s;
    QTest::newRow("anything else")
        << 2 << u"出现了未知的错误，这一步没有完成。请重新启动程序后再试。"_s;
    QTest::newRow("out of memory") << 3 << u"内存不足，这一步没有完成。请关闭一些程序后再试。"_s;
}

void TestApplication::guardShowsEscapingErrors()
{
    QFETCH(int, which);
    QFETCH(QString, text);
    using Handler = void (Thrower::*)();
    // The order matches the "which" column: 0 platform error, 1 standard error, 2 int, 3
    // bad_alloc.
    const Handler handlers[] = { &Thrower::throwPlatformError, &Thrower::throwStandardError,
        &Thrower::throwSomething, &Thrower::throwOutOfMemory };
    Thrower object;

    // The queued answer lets the box return without waiting for a user.
    Platform::MessageBox::setNextAnswer(QMessageBox::Ok);
    // guarded returns a callable, and the trailing () runs it.
    Platform::guarded(&object, handlers[which])(); // must not throw
    const std::optional<Platform::MessageBox::Shown> box = Platform::MessageBox::takeLastShown();
    QVERIFY(box);
    QCOMPARE(box->text, text);
    QCOMPARE(box->title, u"Quorvane"_s);
    QCOMPARE(box->icon, QMessageBox::Critical);
    // The box offers the Ok button alone.
    QCOMPARE(box->buttons, QMessageBox::StandardButtons(QMessageBox::Ok));

    // The program goes on: the next handler runs as usual and shows nothing.
    Platform::guarded(&object, &Thrower::succeed)();
    QCOMPARE(object.calls, 1);
    QVERIFY(!Platform::MessageBox::takeLastShown());
}

void TestApplication::guardSurvivesAFailingBox()
{
    // Out of memory, not even the box can be shown: still nothing reaches Qt's event loop.
    Thrower object;
    // The next box fails as if memory had run out, so the error raised inside the catch must be
    // caught as well.
    Platform::MessageBox::failNextBox();
    Platform::guarded(&object, &Thrower::throwStandardError)(); // must not throw
    // The failed attempt still leaves a record for takeLastShown.
    QVERIFY(Platform::MessageBox::takeLastShown());
    // The next error is shown as usual.
    Platform::MessageBox::setNextAnswer(QMessageBox::Ok);
    Platform::guarded(&object, &Thrower::throwPlatformError)();
    QCOMPARE(Platform::MessageBox::takeLastShown()->text, u"出错了。"_s);
}

// QTEST_MAIN makes a QApplication, which Thrower, being a QWidget, needs.
QTEST_MAIN(TestApplication)
#include "tst_application.moc"
