#include "Clock.h"
#include "ContentStore.h"
#include "MessageBox.h"
#include "PeriodTable.h"
#include "Startup.h"
#include "Unit1.h"
#include "WindowTesting.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>
#include <optional>

#ifdef Q_OS_WIN
#include <qt_windows.h>
// windows.h renames MessageBox to MessageBoxW, the program's own box among them.
#undef MessageBox
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace Qt::Literals::StringLiterals;

using WindowTesting::fileBytes;
using WindowTesting::writeFile;

// What a test puts at the chart file's name before a selection.
enum class Standing { Nothing, OtherChart, ReadOnlyChart, UserFile, Folder, Link, Pipe };

// What a test puts beside the program, or makes of its chart file, before the window closes.
enum class Beside {
    OwnFile,
    KilledCopysUnfinished,
    KilledCopysEmptyUnfinished,
    RunningCopysUnfinished,
    NewUnfinished,
    UserBytesInOurPattern,
    UserFile,
    UserCopyOfChart,
    UserBytesInOurFile,
    ChartInOurFile,
};

// The period reader, driven through the real window: what the list shows, what lands in the
// chart file, and how every failure leaves the window.
class TestReader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { Startup::prepareApplication(); }
    void init();
    void cleanup();

    void showsArticleAndChart_data();
    void showsArticleAndChart();
    void secondRowReplacesBoth();
    void keyboardSelectsToo();
    void whatStandsAtTheChartFile_data();
    void whatStandsAtTheChartFile();
    void programFolders_data();
    void programFolders();
    void besideTheProgram_data();
    void besideTheProgram();
    void twoCopiesInOneFolder();
    void anotherCopyRunsInTheFolder();
    void whatStandsBesideAtClose_data();
    void whatStandsBesideAtClose();
    void faultyItems_data();
    void faultyItems();
    void failedFirstSelectionChoosesNothing();

private:
    void makeForm(const std::optional<QString> &programDirectory);
    void select(int number) { m_form->ListBox1->setCurrentRow(number - 1); }

    Platform::FixedClock m_clock { QDateTime(QDate(2014, 1, 25), QTime(11, 0, 0)) };
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TForm1> m_form;
};

void TestReader::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    makeForm(m_dir->path());
}

void TestReader::cleanup()
{
    m_form.reset();
    m_dir.reset();
    Platform::MessageBox::reset();
}

void TestReader::makeForm(const std::optional<QString> &programDirectory)
{
    m_form = std::make_unique<TForm1>(FormEnvironment { &m_clock, programDirectory });
    m_form->Timer1->stop();
    QVERIFY(WindowTesting::showAndWait(m_form.get()));
}

void TestReader::showsArticleAndChart_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("title");
    QTest::newRow("row 1") << 1 << u"子时--养胆经"_s;
    QTest::newRow("row 7") << 7 << u"午时--养心经"_s;
    QTest::newRow("row 12") << 12 << u"亥时--养三焦经"_s;
}

void TestReader::showsArticleAndChart()
{
    QFETCH(int, number);
    QFETCH(QString, title);
    select(number);

    const QString article = m_form->Memotxt->toPlainText();
    QCOMPARE(article.section(u'\n', 0, 0), title);
    QVERIFY(article.contains(Period::Entry(number).Meridian));
    QVERIFY(m_form->Image1->hasImage());
    QCOMPARE(m_form->Image1->image().size(), QSize(526, 605));
    const QByteArray chart = Content::readItem(Content::chartItemName(number));
    QCOMPARE(fileBytes(m_form->TempChartPath()), chart);
    QVERIFY(!Platform::MessageBox::takeLastShown());
    // The reader leaves the page alone: the chart waits on its own page.
    QCOMPARE(m_form->PageControl1->currentIndex(), 0);
}

void TestReader::secondRowReplacesBoth()
{
    select(1);
    const QImage first = m_form->Image1->image();
    select(9);
    QCOMPARE(m_form->Memotxt->toPlainText().section(u'\n', 0, 0), u"申时--养膀胱经"_s);
    QVERIFY(m_form->Image1->image() != first);
    QCOMPARE(fileBytes(m_form->TempChartPath()), Content::readItem(u"JpgImage_9"_s));
    // Nothing is left behind in the folder but the chart file itself.
    QCOMPARE(
        QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList { u"temp.jpg"_s });
}

void TestReader::keyboardSelectsToo()
{
    m_form->PageControl1->setCurrentIndex(1);
    const QString intro = m_form->Memotxt->toPlainText();
    m_form->ListBox1->setFocus(Qt::TabFocusReason);
    // Focus alone chooses no period.
    QCOMPARE(m_form->Memotxt->toPlainText(), intro);
    QVERIFY(!QFileInfo::exists(m_form->TempChartPath()));
    QTest::keyClick(m_form->ListBox1, Qt::Key_Down);
    QCOMPARE(m_form->ListBox1->currentRow(), 1);
    QVERIFY(m_form->Memotxt->toPlainText().startsWith(u"丑时--养肝经"_s));
    QCOMPARE(fileBytes(m_form->TempChartPath()), Content::readItem(u"JpgImage_2"_s));
}

namespace {

constexpr QFile::Permissions ReadOnly
    = QFile::ReadOwner | QFile::ReadUser | QFile::ReadGroup | QFile::ReadOther;

// Puts \a standing at \a path; what a test finds there later is compared with what was put.
bool putAt(const QString &path, Standing standing, [[maybe_unused]] const QString &linkTarget)
{
    switch (standing) {
    case Standing::Nothing:
        return true;
    case Standing::OtherChart: // a copy left by an earlier run
        return writeFile(path, Content::readItem(u"JpgImage_11"_s));
    case Standing::ReadOnlyChart: // as a copy of the program's folder from a disc leaves it
        return writeFile(path, Content::readItem(u"JpgImage_11"_s))
            && QFile::setPermissions(path, ReadOnly);
    case Standing::UserFile:
        return writeFile(path, "my own notes\n");
    case Standing::Folder:
        return QDir().mkdir(path);
#ifdef Q_OS_UNIX
    case Standing::Link:
        return writeFile(linkTarget, "keep me\n") && QFile::link(linkTarget, path);
    case Standing::Pipe:
        return ::mkfifo(QFile::encodeName(path).constData(), 0644) == 0;
#else
    case Standing::Link:
    case Standing::Pipe:
        break;
#endif
    }
    return false;
}

bool stillStands(const QString &path, Standing standing, const QString &linkTarget)
{
    const QFileInfo info(path);
    switch (standing) {
    case Standing::Nothing:
        return !info.exists() && !info.isSymLink();
    case Standing::OtherChart:
        return fileBytes(path) == Content::readItem(u"JpgImage_11"_s);
    case Standing::ReadOnlyChart:
        return fileBytes(path) == Content::readItem(u"JpgImage_11"_s)
            && !(QFile::permissions(path) & QFile::WriteOwner);
    case Standing::UserFile:
        return fileBytes(path) == "my own notes\n";
    case Standing::Folder:
        return info.isDir() && !info.isSymLink();
    case Standing::Link:
        return info.isSymLink() && fileBytes(linkTarget) == "keep me\n";
    case Standing::Pipe:
#ifdef Q_OS_UNIX
        struct stat status
        {
        };
        return ::lstat(QFile::encodeName(path).constData(), &status) == 0
            && S_ISFIFO(status.st_mode);
#else
        break;
#endif
    }
    return false;
}

QImage carriedChart(int number)
{
    return QImage::fromData(Content::readItem(Content::chartItemName(number)), "JPEG");
}

// What a running copy of the program does to the file it wrote for as long as the file is its
// own: on Unix it keeps a shared lock on it, on Windows a handle that lets others only read it.
class HeldByRunningCopy
{
    Q_DISABLE_COPY_MOVE(HeldByRunningCopy)

public:
    explicit HeldByRunningCopy(const QString &path)
    {
#ifdef Q_OS_WIN
        const HANDLE file
            = CreateFileW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(path).utf16()),
                GENERIC_READ | GENERIC_WRITE | DELETE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                FILE_ATTRIBUTE_NORMAL, nullptr);
        m_handle = file == INVALID_HANDLE_VALUE ? nullptr : file;
#else
        m_fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        if (m_fd >= 0 && ::flock(m_fd, LOCK_SH) != 0) {
            ::close(m_fd);
            m_fd = -1;
        }
#endif
    }
    ~HeldByRunningCopy()
    {
#ifdef Q_OS_WIN
        if (m_handle)
            CloseHandle(m_handle);
#else
        if (m_fd >= 0)
            ::close(m_fd);
#endif
    }

#ifdef Q_OS_WIN
    bool isHeld() const
    {
        return m_handle;
    }

private:
    HANDLE m_handle = nullptr;
#else
    bool isHeld() const
    {
        return m_fd >= 0;
    }

private:
    int m_fd = -1;
#endif
};

// Set in a copy of this suite's program that RunningCopy starts: the folder the two talk through,
// and the period the copy chooses.
constexpr char CopyVariable[] = "TESSAMID_READER_COPY";
constexpr char CopyPeriodVariable[] = "TESSAMID_READER_COPY_PERIOD";

// The name of a copy of this suite's program, as the system names programs.
QString programCopyName()
{
    const QString suffix = QFileInfo(QCoreApplication::applicationFilePath()).suffix();
    return suffix.isEmpty() ? u"tessamid-copy"_s : u"tessamid-copy."_s + suffix;
}

// Another running copy of the program: this suite's own program, copied into a folder and
// started from there, as a copy of the program (runAsCopy): its window, its chart file beside it.
class RunningCopy
{
    Q_DISABLE_COPY_MOVE(RunningCopy)

public:
    RunningCopy() = default;

    /// Starts the program at \a program with period \a number chosen, and waits until the copy
    /// shows it.
    bool start(const QString &program, int number)
    {
        if (!m_talk.isValid())
            return false;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(CopyVariable), m_talk.path());
        environment.insert(QString::fromLatin1(CopyPeriodVariable), QString::number(number));
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::ForwardedChannels);
        m_process.start(program, {});
        const auto ready = [this] { return QFileInfo::exists(readyFile()); };
        return m_process.waitForStarted(20000)
            && QTest::qWaitFor(
                [&] { return ready() || m_process.state() == QProcess::NotRunning; }, 60000)
            && ready();
    }

    /// The chart file, as the copy names it.
    QString chartPath() const { return QString::fromUtf8(fileBytes(readyFile())); }

    /// Closes the copy's window, as its user does, and returns its exit code; -1 when it does
    /// not end by itself.
    int close()
    {
        if (!writeFile(m_talk.filePath(u"close"_s), {}) || !m_process.waitForFinished(30000)
            || m_process.exitStatus() != QProcess::NormalExit)
            return -1;
        return m_process.exitCode();
    }

private:
    QString readyFile() const { return m_talk.filePath(u"ready"_s); }

    QTemporaryDir m_talk;
    QProcess m_process;
};

// The copy RunningCopy starts: the window as the program makes it, with the system's clock and
// the program's own folder; it chooses its period and closes when told.
int runAsCopy()
{
    const QDir talk(qEnvironmentVariable(CopyVariable));
    Startup::prepareApplication();
    TForm1 form;
    form.ListBox1->setCurrentRow(qEnvironmentVariableIntValue(CopyPeriodVariable) - 1);
    QTimer told;
    told.callOnTimeout(&form, [&] {
        if (QFileInfo::exists(talk.filePath(u"close"_s)))
            form.close();
    });
    told.start(20);
    // Never left running by a suite that gave up on it.
    QTimer::singleShot(300'000, &form, &QWidget::close);
    // Named in one step, so that the suite never reads half of it.
    if (!writeFile(talk.filePath(u"ready.part"_s), form.TempChartPath().toUtf8())
        || !QFile::rename(talk.filePath(u"ready.part"_s), talk.filePath(u"ready"_s)))
        return 2;
    return Startup::runWindow(form);
}

} // namespace

Q_DECLARE_METATYPE(Standing)
Q_DECLARE_METATYPE(Beside)

void TestReader::whatStandsAtTheChartFile_data()
{
    QTest::addColumn<Standing>("standing");
    QTest::addColumn<bool>("replaced"); // by the selection; otherwise left as it was
    QTest::addColumn<bool>("goneAfterClose"); // otherwise left as the selection left it
    QTest::newRow("nothing") << Standing::Nothing << true << true;
    QTest::newRow("another period's chart") << Standing::OtherChart << true << true;
#ifdef Q_OS_WIN
    // Windows neither replaces nor removes a file marked read-only.
    QTest::newRow("a read-only chart") << Standing::ReadOnlyChart << false << false;
#else
    // On Unix the folder's permissions decide, not the file's.
    QTest::newRow("a read-only chart") << Standing::ReadOnlyChart << true << true;
#endif
    QTest::newRow("a user's file") << Standing::UserFile << false << false;
    QTest::newRow("a folder") << Standing::Folder << false << false;
#ifdef Q_OS_UNIX
    // On Windows a symbolic link needs a privilege users do not have (Qt's links there are
    // shortcuts, ordinary files), and named pipes do not live in folders.
    QTest::newRow("a symbolic link") << Standing::Link << false << false;
    QTest::newRow("a named pipe") << Standing::Pipe << false << false;
#endif
}

void TestReader::whatStandsAtTheChartFile()
{
    QFETCH(Standing, standing);
    QFETCH(bool, replaced);
    QFETCH(bool, goneAfterClose);
    const QString chartFile = m_form->TempChartPath();
    const QString linkTarget = m_dir->filePath(u"precious.txt"_s);
    QVERIFY(putAt(chartFile, standing, linkTarget));

    // Whatever stands there, the window shows the chosen period's own chart, and is not held up
    // by it (a pipe would block a reader that opened the name).
    select(6);
    QVERIFY(m_form->Memotxt->toPlainText().startsWith(u"巳时--养脾经"_s));
    QCOMPARE(m_form->Image1->image(), carriedChart(6));
    QVERIFY(!Platform::MessageBox::takeLastShown());
    if (replaced)
        QCOMPARE(fileBytes(chartFile), Content::readItem(u"JpgImage_6"_s));
    else
        QVERIFY(stillStands(chartFile, standing, linkTarget));

    m_form->close();
    if (goneAfterClose)
        QVERIFY(!QFileInfo::exists(chartFile) && !QFileInfo(chartFile).isSymLink());
    else
        QVERIFY(stillStands(chartFile, standing, linkTarget));
    // Nothing else is ever left in the folder.
    QStringList expected { u"precious.txt"_s };
    if (!goneAfterClose)
        expected.append(u"temp.jpg"_s);
    QStringList found
        = QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
    if (standing != Standing::Link)
        expected.removeOne(u"precious.txt"_s);
    expected.sort();
    QCOMPARE(found, expected);
}

void TestReader::programFolders_data()
{
    QTest::addColumn<QString>("folder"); // made inside the test's folder; "" for none at all
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<bool>("written"); // whether temp.jpg is written there
    QTest::newRow("normal") << u"程序"_s << false << true;
    QTest::newRow("path with spaces") << u"Program Files/十二 时辰"_s << false << true;
#ifdef Q_OS_UNIX
    // Windows' read-only mark on a folder stops no one from writing into it.
    QTest::newRow("read-only") << u"ro"_s << true << false;
#endif
    QTest::newRow("unknown") << QString() << false << false;
    QTest::newRow("does not exist") << u"not-there"_s << false << false;
}

void TestReader::programFolders()
{
    QFETCH(QString, folder);
    QFETCH(bool, readOnly);
    QFETCH(bool, written);
    std::optional<QString> programDirectory;
    if (!folder.isEmpty()) {
        programDirectory = m_dir->filePath(folder);
        if (folder != u"not-there"_s)
            QVERIFY(QDir().mkpath(*programDirectory));
    }
#ifdef Q_OS_UNIX
    if (readOnly) {
        if (::geteuid() == 0)
            QSKIP("running as root, whom permission bits do not stop from writing");
        QVERIFY(QFile::setPermissions(*programDirectory, QFile::ReadOwner | QFile::ExeOwner));
    }
#endif
    const bool rootChartExisted = QFileInfo::exists(u"/temp.jpg"_s);
    makeForm(programDirectory);
    QCOMPARE(m_form->TempChartPath().isEmpty(), !programDirectory.has_value());

    select(8);
    QVERIFY(m_form->Memotxt->toPlainText().startsWith(u"未时--养小肠经"_s));
    QCOMPARE(m_form->Image1->image(), carriedChart(8));
    QVERIFY(!Platform::MessageBox::takeLastShown());
    if (programDirectory) {
        const QString chartFile = *programDirectory + u"/temp.jpg"_s;
        QCOMPARE(m_form->TempChartPath(), chartFile);
        QCOMPARE(QFileInfo::exists(chartFile), written);
        m_form->close();
        QVERIFY(!QFileInfo::exists(chartFile));
    }
    if (readOnly)
        QFile::setPermissions(
            *programDirectory, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Never at the root of the file system, the folder an unknown one would turn into.
    QCOMPARE(QFileInfo::exists(u"/temp.jpg"_s), rootChartExisted);
}

void TestReader::besideTheProgram_data()
{
    QTest::addColumn<QString>("folder"); // of the program; a relative one inside the test's
#ifdef Q_OS_WIN
    // On the drive Windows runs from, as people install programs there.
    const QString drive = qEnvironmentVariable("SystemDrive") + u'/';
    QTest::newRow("Chinese characters and a space") << drive + u"用户/十二时辰 工具"_s;
    QTest::newRow("a drive's root") << drive;
#else
    QTest::newRow("Chinese characters and a space") << u"用户/十二时辰 工具"_s;
#endif
}

void TestReader::besideTheProgram()
{
    QFETCH(QString, folder);
    const QString programFolder
        = QDir::cleanPath(QDir::isAbsolutePath(folder) ? folder : m_dir->filePath(folder));
    // What the test makes outside its own folder is taken away again.
    QString made;
    for (QString at = programFolder; !QFileInfo::exists(at); at = QFileInfo(at).absolutePath())
        made = at;
    const QString program = QDir(programFolder).filePath(programCopyName());
    const QString chartFile = QDir(programFolder).filePath(u"temp.jpg"_s);
    QVERIFY2(!QFileInfo::exists(chartFile), qPrintable(chartFile + u" is there already"_s));
    const auto cleanUp = qScopeGuard([&] {
        QFile::remove(chartFile);
        QFile::remove(program);
        if (!made.isEmpty())
            QDir(made).removeRecursively();
    });
    QVERIFY(QDir().mkpath(programFolder));
    QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), program));
    const QStringList before
        = QDir(programFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System);

    // The program started from that folder writes its chart there, and takes it away at close.
    RunningCopy copy;
    QVERIFY(copy.start(program, 7));
    QCOMPARE(copy.chartPath(), chartFile);
    QCOMPARE(fileBytes(chartFile), Content::readItem(u"JpgImage_7"_s));
    QCOMPARE(copy.close(), 0);
    QVERIFY(!QFileInfo::exists(chartFile));
    QCOMPARE(QDir(programFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System), before);
}

void TestReader::twoCopiesInOneFolder()
{
    // Two windows on one folder, as two copies of the program started from it.
    TForm1 other(FormEnvironment { &m_clock, m_dir->path() });
    other.Timer1->stop();
    const QString chartFile = m_form->TempChartPath();

    select(1);
    other.ListBox1->setCurrentRow(4);
#ifdef Q_OS_WIN
    // The first holds its file, so that no other copy replaces or removes it while it runs: the
    // other shows its chart from memory.
    QCOMPARE(fileBytes(chartFile), Content::readItem(u"JpgImage_1"_s));
#else
    QCOMPARE(fileBytes(chartFile), Content::readItem(u"JpgImage_5"_s));
#endif
    // Each keeps showing its own chart, whatever the other wrote meanwhile.
    QCOMPARE(m_form->Image1->image(), carriedChart(1));
    select(2);
    QCOMPARE(other.Image1->image(), carriedChart(5));
    QCOMPARE(fileBytes(chartFile), Content::readItem(u"JpgImage_2"_s));

    // The first to close leaves the other's file; the last removes it.
    other.close();
    QCOMPARE(fileBytes(chartFile), Content::readItem(u"JpgImage_2"_s));
    m_form->close();
    QVERIFY(!QFileInfo::exists(chartFile));
}

void TestReader::anotherCopyRunsInTheFolder()
{
    // A second copy of the program, a process of its own started from the folder this window's
    // copy runs from, showing period 5 when this one chooses period 1.
    const QString program = m_dir->filePath(programCopyName());
    QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), program));
    RunningCopy other;
    QVERIFY(other.start(program, 5));
    const QString chartFile = m_form->TempChartPath();
    QCOMPARE(other.chartPath(), chartFile);
    QCOMPARE(fileBytes(chartFile), Content::readItem(u"JpgImage_5"_s));
    select(1);
    QCOMPARE(m_form->Image1->image(), carriedChart(1));
    QVERIFY(!Platform::MessageBox::takeLastShown());

#ifdef Q_OS_WIN
    // The other copy holds its file: while it runs, nothing here replaces or removes it.
    QCOMPARE(fileBytes(chartFile), Content::readItem(u"JpgImage_5"_s));
    m_form->close();
    QCOMPARE(fileBytes(chartFile), Content::readItem(u"JpgImage_5"_s));
    QCOMPARE(other.close(), 0);
#else
    // A rename replaces whatever stands at the name: the file is this window's now, and the
    // other copy leaves it at its close.
    QCOMPARE(fileBytes(chartFile), Content::readItem(u"JpgImage_1"_s));
    QCOMPARE(other.close(), 0);
    QCOMPARE(fileBytes(chartFile), Content::readItem(u"JpgImage_1"_s));
    m_form->close();
#endif
    QVERIFY(!QFileInfo::exists(chartFile));
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList { programCopyName() });
}

void TestReader::whatStandsBesideAtClose_data()
{
    QTest::addColumn<Beside>("beside");
    QTest::addColumn<QString>("name"); // of the file the row is about
    QTest::addColumn<bool>("left"); // by the close, as it was made; otherwise gone
    const QString unfinished = u".temp.jpg.~writing-Ab12Cd"_s;
    QTest::newRow("our chart file") << Beside::OwnFile << u"temp.jpg"_s << false;
    QTest::newRow("unfinished by a copy killed yesterday")
        << Beside::KilledCopysUnfinished << unfinished << false;
    QTest::newRow("unfinished by a copy killed before writing")
        << Beside::KilledCopysEmptyUnfinished << unfinished << false;
    QTest::newRow("unfinished by a copy that runs")
        << Beside::RunningCopysUnfinished << unfinished << true;
    QTest::newRow("unfinished since this copy started")
        << Beside::NewUnfinished << unfinished << true;
    QTest::newRow("our name pattern, a user's content")
        << Beside::UserBytesInOurPattern << unfinished << true;
    QTest::newRow("a user's temp.jpg.backup") << Beside::UserFile << u"temp.jpg.backup"_s << true;
    QTest::newRow("a user's temp.jpg.201401") << Beside::UserFile << u"temp.jpg.201401"_s << true;
    QTest::newRow("a user's temp.jpg.edited") << Beside::UserFile << u"temp.jpg.edited"_s << true;
    QTest::newRow("a user's copy of a chart as temp.jpg.backup")
        << Beside::UserCopyOfChart << u"temp.jpg.backup"_s << true;
#ifdef Q_OS_WIN
    // Windows lets no one write into the file while the program holds it.
    QTest::newRow("a user's bytes refused by our file")
        << Beside::UserBytesInOurFile << u"temp.jpg"_s << false;
#else
    QTest::newRow("a user's bytes written into our file")
        << Beside::UserBytesInOurFile << u"temp.jpg"_s << true;
    QTest::newRow("a chart written into our file")
        << Beside::ChartInOurFile << u"temp.jpg"_s << false;
#endif
}

void TestReader::whatStandsBesideAtClose()
{
    QFETCH(Beside, beside);
    QFETCH(QString, name);
    QFETCH(bool, left);
    const QDir folder(m_dir->path());
    const QString path = folder.filePath(name);
    const QByteArray chart = Content::readItem(u"JpgImage_3"_s);
    const QByteArray mine = "\xFF\xD8\xFF\xE0 my photo, not a chart";
    const QDateTime yesterday = QDateTime::currentDateTime().addDays(-1);
    const auto make = [&](const QByteArray &bytes, bool old) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush()
            && (!old || file.setFileTime(yesterday, QFileDevice::FileModificationTime));
    };
    std::optional<HeldByRunningCopy> runningCopy;
    QByteArray expected;
    switch (beside) {
    case Beside::OwnFile:
        select(3);
        break;
    case Beside::KilledCopysUnfinished:
        expected = chart.first(chart.size() / 2);
        QVERIFY(make(expected, true));
        break;
    case Beside::KilledCopysEmptyUnfinished:
        QVERIFY(make({}, true));
        break;
    case Beside::RunningCopysUnfinished:
        expected = chart.first(100);
        QVERIFY(make(expected, true));
        QVERIFY(runningCopy.emplace(path).isHeld());
        break;
    case Beside::NewUnfinished:
        QTest::qWait(20); // made after the window's copy of the program started
        expected = chart.first(100);
        QVERIFY(make(expected, false));
        break;
    case Beside::UserBytesInOurPattern:
    case Beside::UserFile:
        expected = mine;
        QVERIFY(make(expected, true));
        break;
    case Beside::UserCopyOfChart:
        expected = chart;
        QVERIFY(make(expected, true));
        break;
    case Beside::UserBytesInOurFile:
    case Beside::ChartInOurFile:
        select(6);
#ifdef Q_OS_WIN
        QVERIFY(!writeFile(path, mine));
        QCOMPARE(fileBytes(path), Content::readItem(u"JpgImage_6"_s));
        select(8);
        QCOMPARE(fileBytes(path), Content::readItem(u"JpgImage_8"_s));
        break;
#endif
        // Written into the very file the program made, as cp does: the same file, new bytes.
        expected = beside == Beside::ChartInOurFile ? chart : mine;
        QVERIFY(writeFile(path, expected));
        // A later selection does not overwrite a user's bytes; it shows its chart from memory.
        select(8);
        QCOMPARE(m_form->Image1->image(), carriedChart(8));
        if (beside == Beside::UserBytesInOurFile)
            QCOMPARE(fileBytes(path), expected);
        else
            expected = Content::readItem(u"JpgImage_8"_s);
        break;
    }

    m_form->close();
    runningCopy.reset();
    if (left)
        QCOMPARE(fileBytes(path), expected);
    else
        QVERIFY2(!QFileInfo::exists(path), qPrintable(name));
    // The close leaves nothing else either.
    const QStringList entries
        = folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    QCOMPARE(entries, left ? QStringList { name } : QStringList {});
}

void TestReader::faultyItems_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("article"); // the article shown afterwards, empty: unchanged
    QTest::addColumn<bool>("chartShown");
    QTest::addColumn<QString>("message"); // the error box, empty: none

    QTest::newRow("truncated chart") << 2 << u"测试二\n\n图已截断。\n"_s << false << QString();
    QTest::newRow("chart missing") << 3 << QString() << true << u"Resource JpgImage_3 not found."_s;
    QTest::newRow("article missing")
        << 9 << QString() << true << u"Resource Resource_9 not found."_s;
    QTest::newRow("not a picture") << 10 << u"测试十\n\n图不是图。\n"_s << false << QString();
    QTest::newRow("NUL in article") << 4 << u"测试四\n\n可见部分\n"_s << true << QString();
    QTest::newRow("invalid GBK") << 5 << u"测试五\n\n\uFFFD 坏字节之后\n"_s << true << QString();
    QTest::newRow("UTF-8 mark") << 6 << u"测试六\n\nUTF-8 正文\n"_s << true << QString();
    QTest::newRow("UTF-16 LE mark") << 7 << u"测试七\n\nUTF-16 LE 正文\n"_s << true << QString();
    QTest::newRow("UTF-16 BE mark, <br>")
        << 8 << u"测试八\n\n\nUTF-16 BE 正文\n"_s << true << QString();
}

void TestReader::faultyItems()
{
    QFETCH(int, number);
    QFETCH(QString, article);
    QFETCH(bool, chartShown);
    QFETCH(QString, message);

    const Content::ItemRootOverride fixtures(u":/fixtures"_s);
    // Start from a period that shows fine, so that "unchanged" means something.
    select(1);
    const QString before = m_form->Memotxt->toPlainText();
    const QImage chartBefore = m_form->Image1->image();
    QVERIFY(!chartBefore.isNull());
    const QByteArray fileBefore = fileBytes(m_form->TempChartPath());

    Platform::MessageBox::setNextAnswer(QMessageBox::Ok);
    select(number);
    const std::optional<Platform::MessageBox::Shown> box = Platform::MessageBox::takeLastShown();

    if (message.isEmpty()) {
        QVERIFY2(!box, box ? qPrintable(box->text) : "");
        QCOMPARE(m_form->Memotxt->toPlainText(), article);
        QCOMPARE(m_form->Image1->hasImage(), chartShown);
        QCOMPARE(
            fileBytes(m_form->TempChartPath()), Content::readItem(Content::chartItemName(number)));
    } else {
        QVERIFY(box);
        QCOMPARE(box->text, message);
        QCOMPARE(box->title, u"Quorvane"_s);
        QCOMPARE(box->icon, QMessageBox::Critical);
        QCOMPARE(box->buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        // A missing item changes nothing at all, and the highlight goes back to the period
        // whose article is shown.
        QCOMPARE(m_form->ListBox1->selectedItems(), { m_form->ListBox1->item(0) });
        QCOMPARE(m_form->ListBox1->currentRow(), 0);
        QCOMPARE(m_form->Memotxt->toPlainText(), before);
        QCOMPARE(m_form->Image1->image(), chartBefore);
        QCOMPARE(fileBytes(m_form->TempChartPath()), fileBefore);
    }
}

void TestReader::failedFirstSelectionChoosesNothing()
{
    const Content::ItemRootOverride fixtures(u":/fixtures"_s);
    const QString intro = m_form->Memotxt->toPlainText();
    Platform::MessageBox::setNextAnswer(QMessageBox::Ok);
    select(3); // its chart is missing
    QVERIFY(Platform::MessageBox::takeLastShown());
    QVERIFY(m_form->ListBox1->selectedItems().isEmpty());
    QCOMPARE(m_form->Memotxt->toPlainText(), intro);
}

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    if (qEnvironmentVariableIsSet(CopyVariable))
        return runAsCopy();
    application.setAttribute(Qt::AA_Use96Dpi, true);
    TestReader test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_reader.moc"
