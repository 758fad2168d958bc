// The real program as a launcher, a script, a terminal or a portable bundle starts it (through
// the suites' launcher, tests/util/launcher.c), driven from the keyboard of an X11 desktop as a
// user drives it (xdotool): the boxes its links bring up, and the chart file beside it while its
// disk fills and its folder is renamed under it. Runs on an X server of its own
// (tests/util/run-on-x11.sh), on a small file system of its own where one can be made
// (tests/util/with-small-disk.sh).

#include "ContentStore.h"
#include "FakeOpener.h"
#include "FileTesting.h"
#include "MachineTools.h"
#include "RealProgram.h"
#include "SmallDisk.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <csignal>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {

// Runs xdotool with \a arguments and returns what it printed; none when it fails.
std::optional<QByteArray> xdotool(const QStringList &arguments)
{
    QProcess process;
    process.start(u"xdotool"_s, arguments);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0)
        return std::nullopt;
    return process.readAllStandardOutput().trimmed();
}

// The program, started in the folder it was copied to and seen as the desktop sees it.
class Driven
{
public:
    ~Driven()
    {
        // Ended as a logout ends it, so that it takes its chart file away wherever it put it.
        if (m_process.state() != QProcess::NotRunning && end() == -1) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    /// Starts the program, the launcher set as \a parent says, as \a command in \a folder, with
    /// \a settings added to the environment, and waits for its window.
    [[nodiscard]] bool start(const QString &folder, const QStringList &parent,
        const QStringList &command, const QProcessEnvironment &settings = {})
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(settings);
        m_process.setProcessEnvironment(environment);
        m_process.setWorkingDirectory(folder);
        m_process.setProcessChannelMode(QProcess::ForwardedChannels);
        RealProgram::startThroughLauncher(m_process, parent, command);
        if (!m_process.waitForStarted())
            return false;
        QElapsedTimer waited;
        waited.start();
        while (m_window.isEmpty() && running() && waited.elapsed() < 30000) {
            m_window = windows(u"^Tessamid1\\.0\\.20140125$"_s).value(0);
            QTest::qWait(100);
        }
        return !m_window.isEmpty();
    }

    bool running() const { return m_process.state() == QProcess::Running; }
    qint64 pid() const { return m_process.processId(); }

    /// Types \a keys into the window, as xdotool names them.
    [[nodiscard]] bool type(const QStringList &keys)
    {
        return xdotool({ u"windowactivate"_s, u"--sync"_s, m_window })
            && xdotool(QStringList { u"key"_s, u"--delay"_s, u"60"_s } + keys);
    }

    /// The boxes the program shows now: its windows under its title.
    QStringList boxes() const { return windows(u"^Quorvane$"_s); }

    /// Answers the box \a box with Enter, as a user does.
    [[nodiscard]] static bool answer(const QString &box)
    {
        return bool(xdotool({ u"windowactivate"_s, u"--sync"_s, box, u"key"_s, u"Return"_s }));
    }

    /// Ends the program as a logout does; its exit code, -1 when it did not end by itself.
    int end()
    {
        ::kill(pid_t(m_process.processId()), SIGTERM);
        if (!m_process.waitForFinished(20000) || m_process.exitStatus() != QProcess::NormalExit)
            return -1;
        return m_process.exitCode();
    }

private:
    QStringList windows(const QString &title) const
    {
        const std::optional<QByteArray> found
            = xdotool({ u"search"_s, u"--all"_s, u"--onlyvisible"_s, u"--pid"_s,
                QString::number(m_process.processId()), u"--name"_s, title });
        return found ? QString::fromLatin1(*found).split(u'\n', Qt::SkipEmptyParts) : QStringList();
    }

    QProcess m_process;
    QString m_window;
};

// From 退出, where the focus is when the window opens: the page tabs, the reader page, its list,
// and the period after the first. Down chooses the next one after that.
const QStringList ChooseSecondPeriod { u"Tab"_s, u"Tab"_s, u"Right"_s, u"Tab"_s, u"Down"_s };

QByteArray chart(int period)
{
    return Content::readItem(u"JpgImage_%1"_s.arg(period));
}

} // namespace

class TestParents : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void links_data();
    void links();
    void chartFile_data();
    void chartFile();
};

void TestParents::initTestCase()
{
    TESSAMID_SKIP_UNLESS_TOOLS_INSTALLED();
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        QSKIP("needs an X11 display (the suite runs under tests/util/run-on-x11.sh)");
}

void TestParents::links_data()
{
    QTest::addColumn<QStringList>("parent"); // the launcher's settings
    QTest::addColumn<QByteArray>("opener"); // what xdg-open does; empty: there is none
    QTest::addColumn<int>("clicks"); // on 软件更新, quickly
    QTest::addColumn<bool>("box"); // the one box with the address
    // The link opener is the program's child: its answer is the program's to read.
    QTest::newRow("SIGCHLD ignored by the parent, the link opens")
        << QStringList { u"--ignore=CHLD"_s } << QByteArray("exit 0") << 1 << false;
    // Qt warns that it found no browser, to the output nobody reads any more.
    QTest::newRow("the output a pipe nobody reads, no xdg-open")
        << QStringList { u"--closed-output"_s } << QByteArray() << 1 << true;
    // Every click asks the opener; their failures come while the first one's box is up.
    QTest::newRow("ten quick clicks, the opener fails after two seconds")
        << QStringList() << QByteArray("sleep 2; exit 3") << 10 << true;
}

void TestParents::links()
{
    QFETCH(QStringList, parent);
    QFETCH(QByteArray, opener);
    QFETCH(int, clicks);
    QFETCH(bool, box);
    FakeOpener fake;
    QVERIFY(fake.isValid());
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString program = RealProgram::copyInto(folder.path());
    QVERIFY(!program.isEmpty());
    QProcessEnvironment settings;
    if (opener.isEmpty()) // only an empty folder: no xdg-open and no browser
        settings.insert(u"PATH"_s, folder.filePath(u"nothing"_s));
    else
        QVERIFY(fake.behave(opener));

    Driven driven;
    QVERIFY(driven.start(folder.path(), parent, { program }, settings));
    QStringList keys { u"Tab"_s }; // to 软件更新
    for (int i = 0; i < clicks; ++i)
        keys.append(u"space"_s);
    QVERIFY(driven.type(keys));

    // Until every opener has answered, and a while after.
    qsizetype most = 0;
    QElapsedTimer watched;
    watched.start();
    while (watched.elapsed() < 5000 && driven.running()) {
        most = std::max(most, driven.boxes().size());
        QTest::qWait(100);
    }
    QVERIFY2(driven.running(), "the program has ended");
    QCOMPARE(most, qsizetype(box ? 1 : 0));
    if (box) {
        // One Enter answers it, and no other box follows.
        QVERIFY(Driven::answer(driven.boxes().value(0)));
        QTRY_COMPARE_WITH_TIMEOUT(driven.boxes().size(), 0, 5000);
        QTest::qWait(2000);
        QCOMPARE(driven.boxes().size(), 0);
    }
    QCOMPARE(fake.links().size(), opener.isEmpty() ? 0 : clicks);
    QCOMPARE(driven.end(), 0);
}

void TestParents::chartFile_data()
{
    // The launcher's settings, and the command it starts in the program's folder: "LOADER" is
    // the dynamic loader, "PROGRAM" the program's path.
    QTest::addColumn<QStringList>("parent");
    QTest::addColumn<QStringList>("command");
    QTest::addColumn<QString>("meanwhile"); // after the first chart
    QTest::addColumn<bool>("fileKept"); // a chart file beside the program at all
    QTest::newRow("through the dynamic loader")
        << QStringList() << QStringList { u"LOADER"_s, u"./tessamid"_s } << QString() << true;
    // Its file has no folder: no chart file anywhere, the charts come from memory.
    QTest::newRow("from memory through the dynamic loader, as some bundles run it")
        << QStringList { u"--in-memory=3:tessamid"_s }
        << QStringList { u"LOADER"_s, u"/proc/self/fd/3"_s } << QString() << false;
    QTest::newRow("the disk full after the first chart")
        << QStringList() << QStringList { u"PROGRAM"_s } << u"fill the disk"_s << true;
    QTest::newRow("the folder renamed while it runs")
        << QStringList() << QStringList { u"PROGRAM"_s } << u"rename the folder"_s << true;
}

void TestParents::chartFile()
{
    QFETCH(QStringList, parent);
    QFETCH(QStringList, command);
    QFETCH(QString, meanwhile);
    QFETCH(bool, fileKept);
    SmallDisk disk;
    if (meanwhile == u"fill the disk"_s) {
        if (!disk.isValid())
            QSKIP(qPrintable(SmallDisk::whyNot()));
        parent += disk.launcherSettings();
    }
    QDir top(disk.path());
    QVERIFY(top.mkdir(u"十二时辰"_s));
    QDir folder(top.filePath(u"十二时辰"_s));
    const QString program = RealProgram::copyInto(folder.path());
    QVERIFY(!program.isEmpty());
    command.replaceInStrings(u"PROGRAM"_s, program);
    const QString loaderFolder = QFileInfo(RealProgram::dynamicLoader()).canonicalPath();
    QVERIFY2(!QFileInfo::exists(loaderFolder + u"/temp.jpg"_s),
        qPrintable(loaderFolder + u" holds a temp.jpg already"_s));

    Driven driven;
    QVERIFY(driven.start(folder.path(), parent, command));
    QVERIFY(driven.type(ChooseSecondPeriod));
    const QString chartFile = folder.filePath(u"temp.jpg"_s);
    if (fileKept) {
        QTRY_COMPARE_WITH_TIMEOUT(FileTesting::fileBytes(chartFile), chart(2), 10000);
    } else {
        QTest::qWait(2000);
        QVERIFY(!QFileInfo::exists(chartFile));
    }
    // Never beside the loader, which the system names as the running program.
    QVERIFY(!QFileInfo::exists(loaderFolder + u"/temp.jpg"_s));

    if (meanwhile == u"fill the disk"_s) {
        QVERIFY(disk.fill(driven.pid()));
        QVERIFY(driven.type({ u"Down"_s }));
        // The third period's chart cannot be written: the second's goes, shown no more.
        QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(chartFile), 10000);
        disk.unfill();
        QVERIFY(driven.type({ u"Down"_s }));
        QTRY_COMPARE_WITH_TIMEOUT(FileTesting::fileBytes(chartFile), chart(4), 10000);
    } else if (meanwhile == u"rename the folder"_s) {
        QVERIFY(top.rename(u"十二时辰"_s, u"十二时辰 旧版"_s));
        folder.setPath(top.filePath(u"十二时辰 旧版"_s));
        QVERIFY(driven.type({ u"Down"_s }));
        QTRY_COMPARE_WITH_TIMEOUT(
            FileTesting::fileBytes(folder.filePath(u"temp.jpg"_s)), chart(3), 10000);
    }

    QCOMPARE(driven.end(), 0);
    // Nothing of the program's is left in its folder, whatever it is called now.
    QCOMPARE(
        folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
        QStringList { RealProgram::fileName() });
    QVERIFY(!QFileInfo::exists(loaderFolder + u"/temp.jpg"_s));
}

QTEST_GUILESS_MAIN(TestParents)
#include "tst_parents.moc"
