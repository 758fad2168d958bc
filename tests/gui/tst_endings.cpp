// Every way the program ends, each through the very code the program runs: the window's own
// event loop, its start-up and, for the signals a desktop sends at logout, the program itself.

#include "Clock.h"
#include "ContentStore.h"
#include "EndRequests.h"
#include "FakeOpener.h"
#include "FileTesting.h"
#include "MessageBox.h"
#include "RealProgram.h"
#include "Startup.h"
#include "Unit1.h"
#include "WindowSuite.h"
#include "WindowTesting.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <csignal>
#include <optional>

#ifdef Q_OS_WIN
#include "NativeWindow.h"
#endif

using namespace Qt::Literals::StringLiterals;

namespace {

#ifdef Q_OS_WIN
// What Windows sends when the user logs off or shuts down: the question whether the session may
// end, here to \a window, then the end itself to every top-level window of its process that is
// still there, Qt's hidden ones among them. Qt takes a question that comes before the last
// question's end for the same question again.
void endSession(HWND window)
{
    struct Ending
    {
        DWORD pid = 0;
        WPARAM ends = FALSE;
    } ending;
    // Asked first: the answer may close the window.
    GetWindowThreadProcessId(window, &ending.pid);
    DWORD_PTR answer = 0;
    SendMessageTimeoutW(
        window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_NORMAL, 10000, &answer);
    ending.ends = answer ? TRUE : FALSE;
    EnumWindows(
        [](HWND each, LPARAM parameter) -> BOOL {
            const auto *const ending = reinterpret_cast<const Ending *>(parameter);
            DWORD owner = 0;
            GetWindowThreadProcessId(each, &owner);
            if (owner == ending->pid) {
                SendMessageTimeoutW(each, WM_ENDSESSION, ending->ends, ENDSESSION_LOGOFF,
                    SMTO_NORMAL, 10000, nullptr);
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&ending));
}

void endSession(const QWidget *window)
{
    endSession(reinterpret_cast<HWND>(window->winId()));
}

// Alt+F4 from the keyboard, to the active window.
void pressAltF4()
{
    INPUT keys[4] = {};
    for (INPUT &key : keys)
        key.type = INPUT_KEYBOARD;
    keys[0].ki.wVk = keys[3].ki.wVk = VK_MENU;
    keys[1].ki.wVk = keys[2].ki.wVk = VK_F4;
    keys[2].ki.dwFlags = keys[3].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(4, keys, sizeof(INPUT));
}

#else
// Waits until process \a pid has run for a while and then uses no processor time for a few
// tenths of a second: it waits for its user.
bool waitUntilIdle(qint64 pid)
{
    const auto processorTime = [pid] {
        QFile stat(u"/proc/%1/stat"_s.arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            return -1LL;
        const QByteArray line = stat.readAll();
        // After the name in parentheses: utime and stime are the 12th and 13th fields.
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        return fields.size() > 12 ? fields.at(11).toLongLong() + fields.at(12).toLongLong() : -1LL;
    };
    QTest::qWait(500);
    long long before = processorTime();
    for (int round = 0; round < 100 && before >= 0; ++round) {
        QTest::qWait(300);
        const long long now = processorTime();
        if (now == before)
            return true;
        before = now;
    }
    return false;
}
#endif

// Ends the session the way the system does: a logout's SIGTERM on Unix, its messages to
// \a window on Windows.
void endTheSession([[maybe_unused]] const QWidget *window)
{
#ifdef Q_OS_WIN
    endSession(window);
#else
    std::raise(SIGTERM);
#endif
}

using FileTesting::fileBytes;
using FileTesting::writeFile;

// The program in a folder of its own whose name has Chinese characters and a space, with a chart
// left there by an earlier run that was killed, the unfinished file of one killed while writing,
// and files of the user's, named as people name their copies.
class ProgramAmongFiles
{
public:
    /// Makes it all; the test has failed when something could not be made.
    void make()
    {
        QVERIFY(m_top.isValid());
        m_folder.setPath(m_top.filePath(u"十二时辰 工具"_s));
        QVERIFY(QDir().mkpath(m_folder.path()));
        m_program = RealProgram::copyInto(m_folder.path());
        QVERIFY(!m_program.isEmpty());
        QVERIFY(writeFile(leftover(), Content::readItem(u"JpgImage_4"_s)));
        QVERIFY(writeFile(unfinished(), Content::readItem(u"JpgImage_9"_s).first(500)));
        QFile file(unfinished());
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(
            QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
        for (const QString &name : Mine)
            QVERIFY(writeFile(m_folder.filePath(name), "mine\n"));
    }

    QString program() const { return m_program; }
    QString folder() const { return m_folder.path(); }

    /// A link to the program in another folder, named from the program's own folder.
    QString link()
    {
        const QString links = m_top.filePath(u"links"_s);
        return QDir().mkpath(links) && QFile::link(m_program, links + u"/tessamid"_s)
            ? u"../links/tessamid"_s
            : QString();
    }

    /// Whether the chart and the unfinished file are still there: no close has run.
    bool untouched() const
    {
        return QFileInfo::exists(leftover()) && QFileInfo::exists(unfinished());
    }

    /// Checks that \a process ends by itself with exit code 0, having removed the chart and the
    /// unfinished file and left the user's files as they were.
    void verifyEnded(QProcess &process) const
    {
        QVERIFY(process.waitForFinished(20000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
        QVERIFY(!QFileInfo::exists(leftover()));
        QVERIFY(!QFileInfo::exists(unfinished()));
        for (const QString &name : Mine)
            QCOMPARE(fileBytes(m_folder.filePath(name)), QByteArray("mine\n"));
    }

private:
    static inline const QStringList Mine { u"notes.txt"_s, u"temp.jpg.backup"_s,
        u"temp.jpg.201401"_s };

    QString leftover() const { return m_folder.filePath(u"temp.jpg"_s); }
    QString unfinished() const { return m_folder.filePath(u".temp.jpg.~writing-Qx81Lm"_s); }

    QTemporaryDir m_top;
    QDir m_folder;
    QString m_program;
};

} // namespace

class TestEndings : public WindowSuite
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void endings_data();
    void endings();
#ifdef Q_OS_WIN
    void sessionEndEndsTheProgram();
#else
    // Windows sends its programs no signals: a session ends through window messages there.
    void signalsEndTheProgram_data();
    void signalsEndTheProgram();
#endif
    void endWithABoxOpen_data();
    void endWithABoxOpen();
    void endDuringTheStartUpBox();
#ifndef Q_OS_WIN
    void lostDisplayEndsTheProgram();
    void programNamesItselfToTheCompositor();
#endif

private:
#ifdef Q_OS_WIN
    // A window of the suite's own that no ending closes. Windows sends a session's end to every
    // top-level window there is; after the program's windows have closed, it reaches Qt through
    // this one, and Qt takes the next row's question for a new session's, not the last one's.
    QWindow m_lasting;
#endif
};

void TestEndings::initTestCase()
{
#ifndef Q_OS_WIN
    // As a terminal's shell starts the program, whatever started the suite: a hang-up and an
    // interrupt at their default, which the program then catches.
    for (const int signal : { SIGINT, SIGHUP })
        std::signal(signal, SIG_DFL);
#endif
    Platform::EndRequests::catchSignals();
    Startup::prepareApplication();
    QVERIFY(!Widgets::MessageBox::takeLastShown());
#ifdef Q_OS_WIN
    m_lasting.create();
#endif
}

void TestEndings::endings_data()
{
    QTest::addColumn<QString>("ending");
    QTest::newRow("Enter on 退出") << u"exit button"_s;
    QTest::newRow("close button") << u"close button"_s;
#ifdef Q_OS_WIN
    // Alt+F4 is the system's own on Windows; on a Linux desktop it is the window manager's.
    QTest::newRow("Alt+F4") << u"Alt+F4"_s;
    QTest::newRow("session end") << u"session end"_s;
#else
    QTest::newRow("SIGTERM") << u"SIGTERM"_s;
    QTest::newRow("SIGINT") << u"SIGINT"_s;
    QTest::newRow("SIGHUP") << u"SIGHUP"_s;
#endif
}

void TestEndings::endings()
{
    QFETCH(QString, ending);
    TForm1 &form = makeForm(Ticks::FromTimer);
    form.ListBox1->setCurrentRow(9);
    const QString chartFile = form.TempChartPath();
    QCOMPARE(fileBytes(chartFile), Content::readItem(u"JpgImage_10"_s));
    const QString notes = QDir(folder()).filePath(u"notes.txt"_s);
    QVERIFY(writeFile(notes, "mine\n"));
    // However many requests an ending brings, the window closes once.
    int closings = 0;
    connect(qApp, &QGuiApplication::lastWindowClosed, &form, [&closings] { ++closings; });

    // Once the window is up, end it the way the row says, from inside its own event loop.
    QTimer::singleShot(0, &form, [&] {
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        if (ending == u"exit button"_s) {
            // The focus is on 退出 when the window opens.
            QCOMPARE(WindowTesting::keyboardFocus(&form), form.Button1);
            QTest::keyClick(WindowTesting::keyboardFocus(&form), Qt::Key_Return);
        } else if (ending == u"close button"_s) {
#ifdef Q_OS_WIN
            // What a click on the close box sends.
            PostMessageW(reinterpret_cast<HWND>(form.winId()), WM_SYSCOMMAND, SC_CLOSE, 0);
#else
            form.windowHandle()->close(); // what the window system's close request does
#endif
#ifdef Q_OS_WIN
        } else if (ending == u"Alt+F4"_s) {
            QVERIFY(QTest::qWaitForWindowActive(&form));
            pressAltF4();
        } else if (ending == u"session end"_s) {
            endSession(&form);
#else
        } else {
            const int signal = ending == u"SIGTERM"_s ? SIGTERM
                : ending == u"SIGINT"_s               ? SIGINT
                                                      : SIGHUP;
            std::raise(signal);
#endif
        }
    });
    QTimer failSafe;
    failSafe.callOnTimeout(qApp, &QApplication::closeAllWindows);
    failSafe.start(20000);
    const int exitCode = Startup::runWindow(form);
    QVERIFY2(failSafe.isActive(), "the window did not end by itself");

    QCOMPARE(exitCode, 0);
    QCOMPARE(closings, 1);
    QVERIFY(!form.isVisible());
    QVERIFY(!QFileInfo::exists(chartFile));
    QCOMPARE(fileBytes(notes), QByteArray("mine\n"));
    QVERIFY(!Widgets::MessageBox::takeLastShown());
}

#ifdef Q_OS_WIN
void TestEndings::sessionEndEndsTheProgram()
{
    ProgramAmongFiles user;
    user.make();
    if (QTest::currentTestFailed())
        return;

    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(user.program(), {});
    QVERIFY(process.waitForStarted());
    HWND window = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(
        (window = NativeWindow::windowOfProcess(process.processId(), u"Tessamid1.0.20140125"_s)),
        30000);

    // The program's window as the system holds it: a single fixed border and no maximise box,
    // its client area, in the middle of the desktop.
    const LONG_PTR style = NativeWindow::style(window);
    QVERIFY(!(style & WS_MAXIMIZEBOX));
    QVERIFY(!(style & WS_THICKFRAME));
    QVERIFY(style & WS_MINIMIZEBOX);
    QCOMPARE(NativeWindow::clientSize(window), QSize(981, 698));
    QVERIFY2(NativeWindow::isCentred(window), qPrintable(NativeWindow::placeText(window)));

    endSession(window);
    user.verifyEnded(process);
}
#else
void TestEndings::signalsEndTheProgram_data()
{
    // Started through the suites' launcher as the row's parent starts it: with what that parent
    // hands over at exec, then the program, "PROGRAM" (its path), "LOADER" (the dynamic loader),
    // "./tessamid" in its folder, "LINK" (a link to it in another folder).
    QTest::addColumn<QStringList>("parent");
    QTest::addColumn<QStringList>("command");
    QTest::addColumn<QList<int>>("kept"); // sent first: the program goes on
    QTest::addColumn<int>("signal"); // then this one ends it
    const QStringList program { u"PROGRAM"_s };
    QTest::newRow("SIGTERM, as at logout")
        << QStringList() << program << QList<int>() << int(SIGTERM);
    QTest::newRow("SIGINT") << QStringList() << program << QList<int>() << int(SIGINT);
    QTest::newRow("SIGHUP") << QStringList() << program << QList<int>() << int(SIGHUP);
    // A parent that blocked them: the end at logout must not wait for ever.
    QTest::newRow("the end signals blocked by the parent")
        << QStringList { u"--block=TERM,INT,HUP"_s } << program << QList<int>() << int(SIGTERM);
    // Ignored at the start, a hang-up or an interrupt stays ignored, as shells keep it; a
    // logout's SIGTERM always ends the program.
    QTest::newRow("SIGHUP ignored, as nohup starts it")
        << QStringList { u"--ignore=HUP"_s } << program << QList<int> { SIGHUP } << int(SIGTERM);
    QTest::newRow("every end signal ignored, as a script's trap does")
        << QStringList { u"--ignore=TERM,INT,HUP"_s } << program << QList<int> { SIGINT, SIGHUP }
        << int(SIGTERM);
    // As portable bundles start a program: its folder is still its own, where the close cleans.
    QTest::newRow("through the dynamic loader")
        << QStringList() << QStringList { u"LOADER"_s, u"./tessamid"_s } << QList<int>()
        << int(SIGTERM);
    QTest::newRow("through the dynamic loader, by a link in another folder")
        << QStringList() << QStringList { u"LOADER"_s, u"LINK"_s } << QList<int>() << int(SIGTERM);
}

void TestEndings::signalsEndTheProgram()
{
    QFETCH(QStringList, parent);
    QFETCH(QStringList, command);
    QFETCH(QList<int>, kept);
    QFETCH(int, signal);
    ProgramAmongFiles user;
    user.make();
    if (QTest::currentTestFailed())
        return;
    for (QString &argument : command) {
        if (argument == u"PROGRAM"_s)
            argument = user.program();
        else if (argument == u"LINK"_s)
            QVERIFY(!(argument = user.link()).isEmpty());
    }

    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setWorkingDirectory(user.folder());
    RealProgram::startThroughLauncher(process, parent, command);
    QVERIFY(process.waitForStarted());
    // SIGTERM is always caught: the program is up to its event loop.
    QTRY_VERIFY_WITH_TIMEOUT(RealProgram::catches(process.processId(), SIGTERM), 20000);
    for (const int ignored : std::as_const(kept)) {
        ::kill(pid_t(process.processId()), ignored);
        QVERIFY2(!process.waitForFinished(1500), qPrintable(u"ended by signal %1"_s.arg(ignored)));
        QVERIFY(user.untouched());
    }
    ::kill(pid_t(process.processId()), signal);
    user.verifyEnded(process);
}
#endif

void TestEndings::endWithABoxOpen_data()
{
    QTest::addColumn<bool>("windowShown"); // otherwise the box comes before the window
    QTest::newRow("the box of a link nobody opens") << true;
    QTest::newRow("a start-up box: the theme is missing") << false;
}

void TestEndings::endWithABoxOpen()
{
    QFETCH(bool, windowShown);
    FakeOpener opener;
    QVERIFY(opener.isValid() && opener.opensNothing());
    const Startup::EndWatch ending;
    // The logout comes once the box is up, and waits for no one to answer it.
    QTimer logout;
    logout.callOnTimeout(this, [&logout] {
        if (auto *const box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            logout.stop();
            endTheSession(box);
        }
    });
    logout.start(50);
    QTimer failSafe;
    failSafe.callOnTimeout(qApp, &QApplication::closeAllWindows);
    failSafe.start(20000);

    if (!windowShown) {
        QVERIFY(!Startup::TrySetStyle(u"No Such Theme"_s));
        QVERIFY(ending.requested());
        // No box is shown any more, nor a window built, and the program ends at once.
        QVERIFY(!Startup::TrySetStyle(u"Another Missing Theme"_s));
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(failSafe.isActive());
        return;
    }
    TForm1 &form = makeForm(Ticks::FromTimer);
    form.ListBox1->setCurrentRow(2);
    const QString chartFile = form.TempChartPath();
    QVERIFY(QFileInfo::exists(chartFile));
    QTimer::singleShot(0, &form, [&form] {
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTest::mouseClick(form.Button3, Qt::LeftButton);
    });
    const int exitCode = Startup::runWindow(form);
    QVERIFY2(failSafe.isActive(), "the program did not end by itself");
    QVERIFY(!logout.isActive());
    QCOMPARE(exitCode, 0);
    QVERIFY(!form.isVisible());
    QVERIFY(!QFileInfo::exists(chartFile));
}

void TestEndings::endDuringTheStartUpBox()
{
    // The real program where Qt has no JPEG plugin: it says so in a box at start-up, and a
    // logout then ends it, with no window built and nothing left behind.
    const QDir here(folder());
    const QString program = RealProgram::copyInto(here.path());
    QVERIFY(!program.isEmpty());
    // Every plugin of this Qt but the picture formats, through a qt.conf beside the program.
    const QDir plugins(QLibraryInfo::path(QLibraryInfo::PluginsPath));
    const QDir mine(here.filePath(u"plugins"_s));
    QVERIFY(QDir().mkpath(mine.path()));
    for (const QString &kind : plugins.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (kind == u"imageformats"_s)
            continue;
#ifdef Q_OS_WIN
        // Links are shortcuts on Windows, which Qt does not follow: the plugins are copied.
        const QDir from(plugins.filePath(kind));
        QVERIFY(mine.mkpath(kind));
        for (const QString &file : from.entryList(QDir::Files))
            QVERIFY(QFile::copy(from.filePath(file), mine.filePath(kind + u'/' + file)));
#else
        QVERIFY(QFile::link(plugins.filePath(kind), mine.filePath(kind)));
#endif
    }
    QVERIFY(writeFile(here.filePath(u"qt.conf"_s), "[Paths]\nPlugins = plugins\n"));

    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, {});
    QVERIFY(process.waitForStarted());
#ifdef Q_OS_WIN
    // The box, under the program's title, waits for an answer.
    HWND box = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((box = NativeWindow::windowOfProcess(
                                  process.processId(), Startup::ApplicationTitle.toString())),
        30000);
    QVERIFY(!NativeWindow::windowOfProcess(process.processId(), u"Tessamid1.0.20140125"_s));
    endSession(box);
#else
    // The box waits for an answer: the program has started and is idle.
    QVERIFY(waitUntilIdle(process.processId()));
    QVERIFY(process.state() == QProcess::Running);
    ::kill(pid_t(process.processId()), SIGTERM);
#endif
    QVERIFY(process.waitForFinished(20000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    QStringList left = here.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    left.sort();
    QCOMPARE(left, (QStringList { u"plugins"_s, u"qt.conf"_s, QFileInfo(program).fileName() }));
}

#ifndef Q_OS_WIN
// Runs \a program with \a arguments and returns what it printed; none when it fails.
std::optional<QByteArray> output(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0)
        return std::nullopt;
    return process.readAllStandardOutput().trimmed();
}

void TestEndings::lostDisplayEndsTheProgram()
{
    // Qt's X11 platform ends the program with exit() when its connection to the display breaks:
    // no window closes, and the chart file is removed on the way out all the same.
    if (QGuiApplication::platformName() != u"xcb"_s)
        QSKIP("needs an X11 display (the suite's _x11 variant runs under Xvfb)");
    if (QStandardPaths::findExecutable(u"xdotool"_s).isEmpty())
        QSKIP("xdotool is not installed (Debian package xdotool)");
    const QDir here(folder());
    const QString program = RealProgram::copyInto(here.path());
    QVERIFY(!program.isEmpty());
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(program, {});
    QVERIFY(process.waitForStarted());
    const std::optional<QByteArray> window = output(u"xdotool"_s,
        { u"search"_s, u"--all"_s, u"--sync"_s, u"--onlyvisible"_s, u"--pid"_s,
            QString::number(process.processId()), u"--name"_s, u"^Tessamid1\\.0\\.20140125$"_s });
    QVERIFY(window && !window->isEmpty());
    const QString id = QString::fromLatin1(window->split('\n').constFirst());

    // As a user chooses a period from the keyboard: from 退出 to the page tabs, the reader page,
    // its list, and the period after the first.
    QVERIFY(output(u"xdotool"_s, { u"windowactivate"_s, u"--sync"_s, id }));
    QVERIFY(output(u"xdotool"_s,
        { u"key"_s, u"--delay"_s, u"100"_s, u"Tab"_s, u"Tab"_s, u"Right"_s, u"Tab"_s, u"Down"_s }));
    const QString chartFile = here.filePath(u"temp.jpg"_s);
    QTRY_COMPARE_WITH_TIMEOUT(fileBytes(chartFile), Content::readItem(u"JpgImage_2"_s), 20000);

    // The display goes: the server closes the program's connection.
    QVERIFY(output(u"xkill"_s, { u"-id"_s, id }));
    QVERIFY(process.waitForFinished(20000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 1);
    QCOMPARE(here.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList { u"tessamid"_s });
}

// Wayland is a Linux desktop's.
void TestEndings::programNamesItselfToTheCompositor()
{
    // What the program's window asks of a Wayland compositor, read from the requests it sends.
    if (!QGuiApplication::platformName().startsWith(u"wayland"_s))
        QSKIP("needs a Wayland compositor (the suite's _wayland variant runs under weston)");
    const QString program = RealProgram::copyInto(folder());
    QVERIFY(!program.isEmpty());

    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"WAYLAND_DEBUG"_s, u"client"_s);
    process.setProcessEnvironment(environment);
    process.start(program, {});
    QVERIFY(process.waitForStarted());
    QString requests;
    const auto readRequests = [&]() -> const QString & {
        requests += QString::fromUtf8(process.readAllStandardError());
        return requests;
    };
    // The arguments of the last request \a name to the window's toplevel, as written.
    const auto sent = [&](QLatin1StringView name) {
        const QRegularExpression pattern(u"-> xdg_toplevel@\\d+\\.%1\\((.*)\\)\n"_s.arg(name));
        QString arguments;
        for (const QRegularExpressionMatch &match : pattern.globalMatch(requests))
            arguments = match.captured(1);
        return arguments;
    };
    // Configured by the compositor, the window acknowledges and shows its first frame.
    QTRY_VERIFY_WITH_TIMEOUT(readRequests().contains(u".ack_configure("_s), 20000);
    QCOMPARE(sent("set_app_id"_L1), u"\"io.github.tessamid.Tessamid\""_s);
    QCOMPARE(sent("set_title"_L1), u"\"Tessamid1.0.20140125\""_s);
    // One size for the least and the most, so the compositor offers no maximising or resizing.
    const QString least = sent("set_min_size"_L1);
    QCOMPARE(sent("set_max_size"_L1), least);
    const QStringList size = least.split(u", "_s);
    QCOMPARE(size.size(), 2);
    QVERIFY2(size.at(0).toInt() >= 981 && size.at(1).toInt() >= 698, qPrintable(least));

    QTRY_VERIFY_WITH_TIMEOUT(RealProgram::catches(process.processId(), SIGTERM), 20000);
    ::kill(pid_t(process.processId()), SIGTERM);
    QVERIFY(process.waitForFinished(20000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
}

#endif

QTEST_MAIN(TestEndings)
#include "tst_endings.moc"
