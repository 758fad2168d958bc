// The program's one file on its own (Platform::OwnedFile), with a few made-up files in place of
// the charts: what it replaces, what it removes at close and what it leaves, in a folder of the
// suite's own and beside a copy of the suite's program, and what it says of each refusal.

#include "FileTesting.h"
#include "Files.h"
#include "OwnedFile.h"
#include "ProgramCopy.h"
#include "SmallDisk.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <cstdlib>
#include <memory>
#include <optional>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace Qt::Literals::StringLiterals;

using FileTesting::fileBytes;
using FileTesting::writeFile;
using Recognised = Platform::OwnedFile::Recognised;

namespace {

// The files the program writes here: twelve made-up charts, told apart by number.
QByteArray chart(int number)
{
    return "chart " + QByteArray::number(number) + '\n' + QByteArray(3000, char('a' + number));
}

Recognised recogniseChart(QByteArrayView content)
{
    Recognised found = Recognised::No;
    for (int number = 1; number <= 12; ++number) {
        const QByteArray known = chart(number);
        if (content == known)
            return Recognised::Whole;
        if (known.startsWith(content))
            found = Recognised::Beginning;
    }
    return found;
}

Platform::OwnedFile ownedFileIn(const std::optional<QString> &folder)
{
    return Platform::OwnedFile(folder, u"temp.jpg"_s, recogniseChart);
}

#ifdef Q_OS_UNIX
// The user whose rights this thread's file operations are checked against, for as long as it
// lives; the others of the process are left as they are.
class FileSystemUser
{
    Q_DISABLE_COPY_MOVE(FileSystemUser)

public:
    static constexpr uid_t Nobody = 65534;

    explicit FileSystemUser(uid_t user)
        : m_user(user)
        , m_previous(uid_t(::setfsuid(user)))
    { }
    ~FileSystemUser() { ::setfsuid(m_previous); }

    // setfsuid() answers with the user before the call, whether it changed it or not.
    bool isInEffect() const { return uid_t(::setfsuid(m_user)) == m_user; }

private:
    uid_t m_user;
    uid_t m_previous;
};
#endif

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

// What the file owner says of its refusals while this lives, the category turned on.
class RefusalLog
{
    Q_DISABLE_COPY_MOVE(RefusalLog)

public:
    explicit RefusalLog(bool turnedOn = true)
    {
        if (turnedOn)
            QLoggingCategory::setFilterRules(u"tessamid.files.debug=true"_s);
        s_lines.clear();
        s_previous = qInstallMessageHandler(collect);
    }
    ~RefusalLog()
    {
        qInstallMessageHandler(s_previous);
        QLoggingCategory::setFilterRules({});
    }

    /// Whether a line holds \a words; with no words, whether nothing was said.
    static bool said(const QString &words)
    {
        if (words.isEmpty())
            return s_lines.isEmpty();
        for (const QString &line : std::as_const(s_lines)) {
            if (line.contains(words))
                return true;
        }
        return false;
    }
    static QString lines() { return s_lines.join(u'\n'); }

private:
    static void collect(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (qstrcmp(context.category, "tessamid.files") == 0)
            s_lines.append(message);
        else if (s_previous)
            s_previous(type, context, message);
    }

    static inline QStringList s_lines;
    static inline QtMessageHandler s_previous = nullptr;
};

// What a test puts at the file's name before the owner replaces it.
enum class Standing { Nothing, OtherChart, ReadOnlyChart, UserFile, Folder, Link, Pipe };

// What a test puts beside the file, or makes of it, before the owner removes its leftovers.
enum class Beside {
    OwnFile,
    KilledCopysUnfinished,
    KilledCopysEmptyUnfinished,
    KilledCopysUnfinishedNow,
    KilledCopysUnfinishedAhead,
    RunningCopysUnfinishedAhead,
    RunningCopysUnfinished,
    UserBytesInOurPattern,
    UserFile,
    UserCopyOfChart,
    UserBytesInOurFile,
    ChartInOurFile,
};

constexpr QFile::Permissions ReadOnly
    = QFile::ReadOwner | QFile::ReadUser | QFile::ReadGroup | QFile::ReadOther;

// Puts \a standing at \a path; what a test finds there later is compared with what was put.
bool putAt(const QString &path, Standing standing, [[maybe_unused]] const QString &linkTarget)
{
    switch (standing) {
    case Standing::Nothing:
        return true;
    case Standing::OtherChart: // a copy left by an earlier run
        return writeFile(path, chart(11));
    case Standing::ReadOnlyChart: // as a copy of the program's folder from a disc leaves it
        return writeFile(path, chart(11)) && QFile::setPermissions(path, ReadOnly);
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
        return fileBytes(path) == chart(11);
    case Standing::ReadOnlyChart:
        return fileBytes(path) == chart(11) && !(QFile::permissions(path) & QFile::WriteOwner);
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

// Set in a copy of the suite's program: what the copy does, "beside" (write its file beside
// itself and remove it when told to end) or "exit" (end by exit() while its file is written).
constexpr char CopyRoleVariable[] = "TESSAMID_OWNEDFILE_COPY";

// The copy: an owner of the file beside itself, or in the folder the suite names.
int runAsCopy()
{
    const QByteArray role = qgetenv(CopyRoleVariable);
    const std::optional<QString> folder = role == "exit"
        ? std::optional<QString>(qEnvironmentVariable("TESSAMID_OWNEDFILE_FOLDER"))
        : Platform::programDirectory();
    Platform::OwnedFile file = ownedFileIn(folder);
    if (file.replace(chart(7)) != chart(7) || !ProgramCopy::sayReady(file.path().value_or(u""_s)))
        return 2;
    // Never left running by a suite that gave up on it.
    for (int waited = 0; !ProgramCopy::toldToEnd(); ++waited) {
        if (waited > 15'000)
            return 3;
        QThread::msleep(20);
    }
    if (role == "exit")
        std::exit(1); // as Qt's X11 platform ends a program whose display has gone
    file.removeLeftovers();
    return 0;
}

} // namespace

Q_DECLARE_METATYPE(Standing)
Q_DECLARE_METATYPE(Beside)

class TestOwnedFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void folders_data();
    void folders();
    void whatStandsAtTheName_data();
    void whatStandsAtTheName();
    void whatStandsBesideAtClose_data();
    void whatStandsBesideAtClose();
    void unfinishedNames_data();
    void unfinishedNames();
    void fullDisk_data();
    void fullDisk();
#ifdef Q_OS_UNIX
    // Windows renames no folder that holds an open file.
    void folderRenamed_data();
    void folderRenamed();
#endif
    void besideTheProgram_data();
    void besideTheProgram();
#ifdef Q_OS_UNIX
    void exitFromInsideQt_data();
    void exitFromInsideQt();
#endif
    void quietUnlessAsked();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<RefusalLog> m_log;
};

void TestOwnedFile::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_log = std::make_unique<RefusalLog>();
}

void TestOwnedFile::cleanup()
{
    m_log.reset();
    m_dir.reset();
}

void TestOwnedFile::folders_data()
{
    QTest::addColumn<QString>("folder"); // made inside the test's folder; "" for none at all
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<bool>("written"); // whether temp.jpg is written there
    QTest::addColumn<QString>("refusal"); // words of what is logged; empty: nothing
    QTest::newRow("normal") << u"程序"_s << false << true << QString();
    QTest::newRow("path with spaces") << u"Program Files/十二 时辰"_s << false << true << QString();
#ifdef Q_OS_UNIX
    // Windows' read-only mark on a folder stops no one from writing into it.
    QTest::newRow("read-only") << u"ro"_s << true << false << u"cannot write"_s;
#endif
    QTest::newRow("unknown") << QString() << false << false << QString();
    QTest::newRow("does not exist") << u"not-there"_s << false << false << u"cannot write"_s;
}

void TestOwnedFile::folders()
{
    QFETCH(QString, folder);
    QFETCH(bool, readOnly);
    QFETCH(bool, written);
    QFETCH(QString, refusal);
    std::optional<QString> programDirectory;
    if (!folder.isEmpty()) {
        programDirectory = m_dir->filePath(folder);
        if (folder != u"not-there"_s)
            QVERIFY(QDir().mkpath(*programDirectory));
    }
#ifdef Q_OS_UNIX
    // Permission bits do not stop root, as CI runs: there the file is written as a user who
    // may read the folder but not write to it, the file system's user of this thread alone.
    const bool asOtherUser = readOnly && ::geteuid() == 0;
    if (readOnly) {
        const QFile::Permissions readable = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup
            | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
        QVERIFY(QFile::setPermissions(*programDirectory, readable));
        if (asOtherUser) {
            QVERIFY(QFile::setPermissions(m_dir->path(),
                QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ExeOther));
        }
    }
#endif
    const auto writable = qScopeGuard([&] {
        if (readOnly)
            QFile::setPermissions(
                *programDirectory, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    });
    const bool rootFileExisted = QFileInfo::exists(u"/temp.jpg"_s);
    Platform::OwnedFile file = ownedFileIn(programDirectory);
    QCOMPARE(file.path().has_value(), programDirectory.has_value());

#ifdef Q_OS_UNIX
    std::optional<FileSystemUser> nobody;
    if (asOtherUser)
        QVERIFY(nobody.emplace(FileSystemUser::Nobody).isInEffect());
#endif
    const std::optional<QByteArray> held = file.replace(chart(8));
#ifdef Q_OS_UNIX
    nobody.reset();
#endif
    QCOMPARE(held.has_value(), written);
    if (programDirectory) {
        const QString path = *programDirectory + u"/temp.jpg"_s;
        QCOMPARE(file.path(), std::optional<QString>(path));
        QCOMPARE(QFileInfo::exists(path), written);
        if (written)
            QCOMPARE(*held, chart(8));
        file.removeLeftovers();
        QVERIFY(!QFileInfo::exists(path));
    }
    QVERIFY2(RefusalLog::said(refusal), qPrintable(RefusalLog::lines()));
    // Never at the root of the file system, the folder an unknown one would turn into.
    QCOMPARE(QFileInfo::exists(u"/temp.jpg"_s), rootFileExisted);
}

void TestOwnedFile::whatStandsAtTheName_data()
{
    QTest::addColumn<Standing>("standing");
    QTest::addColumn<bool>("replaced"); // by the owner; otherwise left as it was
    QTest::addColumn<bool>("goneAfterClose"); // otherwise left as the owner left it
    QTest::addColumn<QString>("refusal");
    QTest::newRow("nothing") << Standing::Nothing << true << true << QString();
    QTest::newRow("another period's chart") << Standing::OtherChart << true << true << QString();
#ifdef Q_OS_WIN
    // Windows neither replaces nor removes a file marked read-only.
    QTest::newRow("a read-only chart")
        << Standing::ReadOnlyChart << false << false << u"cannot write"_s;
#else
    // On Unix the folder's permissions decide, not the file's.
    QTest::newRow("a read-only chart") << Standing::ReadOnlyChart << true << true << QString();
#endif
    const QString notOurs = u"not a file the program writes"_s;
    QTest::newRow("a user's file") << Standing::UserFile << false << false << notOurs;
    QTest::newRow("a folder") << Standing::Folder << false << false << notOurs;
#ifdef Q_OS_UNIX
    // On Windows a symbolic link needs a privilege users do not have (Qt's links there are
    // shortcuts, ordinary files), and named pipes do not live in folders.
    QTest::newRow("a symbolic link") << Standing::Link << false << false << notOurs;
    QTest::newRow("a named pipe") << Standing::Pipe << false << false << notOurs;
#endif
}

void TestOwnedFile::whatStandsAtTheName()
{
    QFETCH(Standing, standing);
    QFETCH(bool, replaced);
    QFETCH(bool, goneAfterClose);
    QFETCH(QString, refusal);
    Platform::OwnedFile file = ownedFileIn(m_dir->path());
    const QString path = *file.path();
    const QString linkTarget = m_dir->filePath(u"precious.txt"_s);
    QVERIFY(putAt(path, standing, linkTarget));

    // Whatever stands there, the owner is not held up by it (a pipe would block a reader that
    // opened the name) and hands back only what it wrote.
    const std::optional<QByteArray> held = file.replace(chart(6));
    if (replaced) {
        QCOMPARE(held, std::optional<QByteArray>(chart(6)));
        QCOMPARE(fileBytes(path), chart(6));
    } else {
        QVERIFY(!held);
        QVERIFY(stillStands(path, standing, linkTarget));
    }

    file.removeLeftovers();
    if (goneAfterClose)
        QVERIFY(!QFileInfo::exists(path) && !QFileInfo(path).isSymLink());
    else
        QVERIFY(stillStands(path, standing, linkTarget));
    QVERIFY2(RefusalLog::said(refusal), qPrintable(RefusalLog::lines()));
    // Nothing else is ever left in the folder.
    QStringList expected { u"precious.txt"_s };
    if (!goneAfterClose)
        expected.append(u"temp.jpg"_s);
    QStringList found
        = QDir(m_dir->path())
              .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden);
    if (standing != Standing::Link)
        expected.removeOne(u"precious.txt"_s);
    expected.sort();
    QCOMPARE(found, expected);
}

void TestOwnedFile::whatStandsBesideAtClose_data()
{
    QTest::addColumn<Beside>("beside");
    QTest::addColumn<QString>("name"); // of the file the row is about
    QTest::addColumn<bool>("left"); // by the close, as it was made; otherwise gone
    QTest::addColumn<QString>("refusal");
    const QString unfinished = u".temp.jpg.~writing-Ab12Cd"_s;
    const QString notOurs = u"not a file the program writes"_s;
    QTest::newRow("our file") << Beside::OwnFile << u"temp.jpg"_s << false << QString();
    QTest::newRow("unfinished by a copy killed yesterday")
        << Beside::KilledCopysUnfinished << unfinished << false << QString();
    QTest::newRow("unfinished by a copy killed before writing")
        << Beside::KilledCopysEmptyUnfinished << unfinished << false << QString();
    QTest::newRow("unfinished by a copy that runs")
        << Beside::RunningCopysUnfinished << unfinished << true << u"held"_s;
    // The lock alone tells a running copy's file from a killed one's, whatever the file's time
    // says: a file server's clock may be a day ahead of this machine's, or behind it.
    QTest::newRow("unfinished by a copy killed since this one started")
        << Beside::KilledCopysUnfinishedNow << unfinished << false << QString();
    QTest::newRow("unfinished by a killed copy, its time a day ahead")
        << Beside::KilledCopysUnfinishedAhead << unfinished << false << QString();
    QTest::newRow("unfinished by a copy that runs, its time a day ahead")
        << Beside::RunningCopysUnfinishedAhead << unfinished << true << u"held"_s;
    QTest::newRow("our name pattern, a user's content")
        << Beside::UserBytesInOurPattern << unfinished << true << notOurs;
    // Names a person gives copies are not even looked at.
    QTest::newRow("a user's temp.jpg.backup")
        << Beside::UserFile << u"temp.jpg.backup"_s << true << QString();
    QTest::newRow("a user's temp.jpg.201401")
        << Beside::UserFile << u"temp.jpg.201401"_s << true << QString();
    QTest::newRow("a user's temp.jpg.edited")
        << Beside::UserFile << u"temp.jpg.edited"_s << true << QString();
    QTest::newRow("a user's copy of a chart as temp.jpg.backup")
        << Beside::UserCopyOfChart << u"temp.jpg.backup"_s << true << QString();
#ifdef Q_OS_WIN
    // Windows lets no one write into the file while the program holds it.
    QTest::newRow("a user's bytes refused by our file")
        << Beside::UserBytesInOurFile << u"temp.jpg"_s << false << QString();
#else
    QTest::newRow("a user's bytes written into our file")
        << Beside::UserBytesInOurFile << u"temp.jpg"_s << true << u"not ours any more"_s;
    QTest::newRow("a chart written into our file")
        << Beside::ChartInOurFile << u"temp.jpg"_s << false << QString();
#endif
}

void TestOwnedFile::whatStandsBesideAtClose()
{
    QFETCH(Beside, beside);
    QFETCH(QString, name);
    QFETCH(bool, left);
    QFETCH(QString, refusal);
    Platform::OwnedFile file = ownedFileIn(m_dir->path());
    const QDir folder(m_dir->path());
    const QString path = folder.filePath(name);
    const QByteArray mine = "chart 3\n my photo, not a chart";
    // Made with its time \a days from now; as it is made with none.
    const auto make = [&](const QByteArray &bytes, int days = -1) {
        QFile made(path);
        return made.open(QIODevice::WriteOnly) && made.write(bytes) == bytes.size() && made.flush()
            && (days == 0
                || made.setFileTime(
                    QDateTime::currentDateTime().addDays(days), QFileDevice::FileModificationTime));
    };
    std::optional<HeldByRunningCopy> runningCopy;
    QByteArray expected;
    switch (beside) {
    case Beside::OwnFile:
        QVERIFY(file.replace(chart(3)));
        break;
    case Beside::KilledCopysUnfinished:
        QVERIFY(make(chart(3).first(chart(3).size() / 2)));
        break;
    case Beside::KilledCopysEmptyUnfinished:
        QVERIFY(make({}));
        break;
    case Beside::KilledCopysUnfinishedNow:
        QVERIFY(make(chart(3).first(100), 0));
        break;
    case Beside::KilledCopysUnfinishedAhead:
        QVERIFY(make(chart(3).first(100), 1));
        break;
    case Beside::RunningCopysUnfinished:
    case Beside::RunningCopysUnfinishedAhead:
        expected = chart(3).first(100);
        QVERIFY(make(expected, beside == Beside::RunningCopysUnfinished ? -1 : 1));
        QVERIFY(runningCopy.emplace(path).isHeld());
        break;
    case Beside::UserBytesInOurPattern:
    case Beside::UserFile:
        expected = mine;
        QVERIFY(make(expected));
        break;
    case Beside::UserCopyOfChart:
        expected = chart(3);
        QVERIFY(make(expected));
        break;
    case Beside::UserBytesInOurFile:
    case Beside::ChartInOurFile:
        QVERIFY(file.replace(chart(6)));
#ifdef Q_OS_WIN
        QVERIFY(!writeFile(path, mine));
        QCOMPARE(fileBytes(path), chart(6));
        QCOMPARE(file.replace(chart(8)), std::optional<QByteArray>(chart(8)));
        break;
#endif
        // Written into the very file the owner made, as cp does: the same file, new bytes.
        expected = beside == Beside::ChartInOurFile ? chart(3) : mine;
        QVERIFY(writeFile(path, expected));
        // The owner does not overwrite a user's bytes afterwards: the reader shows its chart
        // from memory.
        if (beside == Beside::UserBytesInOurFile) {
            QVERIFY(!file.replace(chart(8)));
            QCOMPARE(fileBytes(path), expected);
        } else {
            QCOMPARE(file.replace(chart(8)), std::optional<QByteArray>(chart(8)));
        }
        break;
    }

    file.removeLeftovers();
    runningCopy.reset();
    if (left)
        QCOMPARE(fileBytes(path), expected);
    else
        QVERIFY2(!QFileInfo::exists(path), qPrintable(name));
    QVERIFY2(RefusalLog::said(refusal), qPrintable(RefusalLog::lines()));
    // The close leaves nothing else either.
    const QStringList entries
        = folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    QCOMPARE(entries, left ? QStringList { name } : QStringList {});
}

void TestOwnedFile::unfinishedNames_data()
{
    QTest::addColumn<QString>("suffix"); // after ".temp.jpg.~writing-"
    QTest::addColumn<bool>("removed"); // otherwise left as it was
    // The six letters or digits are ASCII's, as the program makes them.
    QTest::newRow("ASCII letters and digits") << u"Ab12Cd"_s << true;
    QTest::newRow("ASCII digits") << u"204719"_s << true;
    QTest::newRow("Arabic-Indic digits") << u"Ab\u0661\u0662Cd"_s << false;
    QTest::newRow("fullwidth digits") << u"Ab\uFF11\uFF12Cd"_s << false;
    QTest::newRow("Devanagari digits") << u"\u0967\u0968\u0969\u096A\u096B\u096C"_s << false;
    QTest::newRow("a seventh letter") << u"Ab12Cde"_s << false;
}

void TestOwnedFile::unfinishedNames()
{
    QFETCH(QString, suffix);
    QFETCH(bool, removed);
    Platform::OwnedFile file = ownedFileIn(m_dir->path());
    // A killed copy's unfinished chart, but for its name.
    const QString path = m_dir->filePath(u".temp.jpg.~writing-"_s + suffix);
    const QByteArray beginning = chart(4).first(200);
    QVERIFY(writeFile(path, beginning));
    QFile made(path);
    QVERIFY(made.open(QIODevice::ReadWrite));
    QVERIFY(made.setFileTime(
        QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime));
    made.close();

    file.removeLeftovers();
    if (removed)
        QVERIFY(!QFileInfo::exists(path));
    else
        QCOMPARE(fileBytes(path), beginning);
}

void TestOwnedFile::fullDisk_data()
{
    QTest::addColumn<Standing>("standing"); // what the file would replace
    QTest::addColumn<bool>("held"); // by a running copy
    QTest::addColumn<bool>("gone"); // once the new file could not be written
    QTest::newRow("its own chart") << Standing::Nothing << false << true;
    QTest::newRow("a chart an earlier run left") << Standing::OtherChart << false << true;
    QTest::newRow("a running copy's chart") << Standing::OtherChart << true << false;
    QTest::newRow("a user's file") << Standing::UserFile << false << false;
}

// The disk fills while the program shows a chart: the next one cannot be written, and what the
// name held goes by the rule of the close, so that it never holds a chart no longer shown.
void TestOwnedFile::fullDisk()
{
    QFETCH(Standing, standing);
    QFETCH(bool, held);
    QFETCH(bool, gone);
    SmallDisk disk;
    if (!disk.isValid())
        QSKIP(qPrintable(SmallDisk::whyNot()));
    Platform::OwnedFile file = ownedFileIn(disk.path());
    const QString path = *file.path();
    QVERIFY(putAt(path, standing, {}));
    std::optional<HeldByRunningCopy> runningCopy;
    if (held)
        QVERIFY(runningCopy.emplace(path).isHeld());
    if (standing == Standing::Nothing)
        QCOMPARE(file.replace(chart(2)), std::optional<QByteArray>(chart(2)));
    const QByteArray before = fileBytes(path);

    QVERIFY(disk.fill());
    const std::optional<QByteArray> written = file.replace(chart(5));
    disk.unfill();
    QVERIFY(!written);
    if (gone)
        QVERIFY(!QFileInfo::exists(path));
    else
        QCOMPARE(fileBytes(path), before);
    // No unfinished file stays behind either.
    const QStringList entries
        = QDir(disk.path())
              .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    QCOMPARE(entries, gone ? QStringList() : QStringList { u"temp.jpg"_s });

    // With room again, the next chart is written as before.
    if (gone)
        QCOMPARE(file.replace(chart(6)), std::optional<QByteArray>(chart(6)));
    runningCopy.reset();
    file.removeLeftovers();
    QCOMPARE(QFileInfo::exists(path), standing == Standing::UserFile);
}

#ifdef Q_OS_UNIX
void TestOwnedFile::folderRenamed_data()
{
    QTest::addColumn<QString>("to"); // inside the test's folder
    QTest::newRow("renamed") << u"改名的程序"_s;
    QTest::newRow("moved into another folder") << u"别处/程序"_s;
}

// The folder is renamed or moved while the program runs: its file goes with it, the next chart
// is written there, and the close leaves nothing in it, the unfinished file of a killed copy
// included.
void TestOwnedFile::folderRenamed()
{
    QFETCH(QString, to);
    QDir top(m_dir->path());
    QVERIFY(top.mkdir(u"程序"_s));
    Platform::OwnedFile file = ownedFileIn(top.filePath(u"程序"_s));
    QVERIFY(file.replace(chart(2)));
    QVERIFY(writeFile(top.filePath(u"程序/.temp.jpg.~writing-Qx81Lm"_s), chart(9).first(300)));

    QVERIFY(QDir().mkpath(QFileInfo(top.filePath(to)).absolutePath()));
    QVERIFY(top.rename(u"程序"_s, to));
    const QDir moved(top.filePath(to));
    QCOMPARE(fileBytes(moved.filePath(u"temp.jpg"_s)), chart(2));
    QCOMPARE(file.replace(chart(3)), std::optional<QByteArray>(chart(3)));
    QCOMPARE(fileBytes(moved.filePath(u"temp.jpg"_s)), chart(3));

    file.removeLeftovers();
    QCOMPARE(moved.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
        QStringList());
    QVERIFY(!top.exists(u"程序"_s));
}
#endif

void TestOwnedFile::besideTheProgram_data()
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

void TestOwnedFile::besideTheProgram()
{
    QFETCH(QString, folder);
    const QString programFolder
        = QDir::cleanPath(QDir::isAbsolutePath(folder) ? folder : m_dir->filePath(folder));
    // What the test makes outside its own folder is taken away again.
    QString made;
    for (QString at = programFolder; !QFileInfo::exists(at); at = QFileInfo(at).absolutePath())
        made = at;
    const QString program = QDir(programFolder).filePath(ProgramCopy::copyName());
    const QString path = QDir(programFolder).filePath(u"temp.jpg"_s);
    QVERIFY2(!QFileInfo::exists(path), qPrintable(path + u" is there already"_s));
    const auto cleanUp = qScopeGuard([&] {
        QFile::remove(path);
        QFile::remove(program);
        if (!made.isEmpty())
            QDir(made).removeRecursively();
    });
    QVERIFY(QDir().mkpath(programFolder));
    QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), program));
    const QStringList before
        = QDir(programFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System);

    // The program started from that folder writes its file there, and takes it away at close.
    ProgramCopy::RunningCopy copy;
    QProcessEnvironment role;
    role.insert(QString::fromLatin1(CopyRoleVariable), u"beside"_s);
    QVERIFY(copy.start(program, role));
    QCOMPARE(copy.said(), path);
    QCOMPARE(fileBytes(path), chart(7));
    QCOMPARE(copy.end(), 0);
    QVERIFY(!QFileInfo::exists(path));
    QCOMPARE(QDir(programFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System), before);
}

#ifdef Q_OS_UNIX
void TestOwnedFile::exitFromInsideQt_data()
{
    QTest::addColumn<QByteArray>("meanwhile"); // put at the name before the exit; empty: nothing
    QTest::addColumn<bool>("left");
    QTest::newRow("as it was written") << QByteArray() << false;
    QTest::newRow("written into since") << QByteArray("my own notes\n") << true;
}

// A program Qt ends with exit() (its X11 platform does when the display's connection breaks)
// runs no destructors: the file it wrote is still removed on the way out, while it is its own.
void TestOwnedFile::exitFromInsideQt()
{
    QFETCH(QByteArray, meanwhile);
    QFETCH(bool, left);
    ProgramCopy::RunningCopy copy;
    QProcessEnvironment settings;
    settings.insert(QString::fromLatin1(CopyRoleVariable), u"exit"_s);
    settings.insert(u"TESSAMID_OWNEDFILE_FOLDER"_s, m_dir->path());
    QVERIFY(copy.start(QCoreApplication::applicationFilePath(), settings));
    const QString path = copy.said();
    QCOMPARE(fileBytes(path), chart(7));
    if (!meanwhile.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite) && file.write(meanwhile) == meanwhile.size());
    }
    const QByteArray before = fileBytes(path);
    QCOMPARE(copy.end(), 1);
    if (left)
        QCOMPARE(fileBytes(path), before);
    else
        QVERIFY(!QFileInfo::exists(path));
}
#endif

void TestOwnedFile::quietUnlessAsked()
{
    // As the program runs: the category is not turned on, and a refusal says nothing.
    m_log.reset();
    const RefusalLog log(false);
    Platform::OwnedFile file = ownedFileIn(m_dir->path());
    QVERIFY(writeFile(*file.path(), "my own notes\n"));
    QVERIFY(!file.replace(chart(1)));
    file.removeLeftovers();
    QVERIFY2(RefusalLog::said({}), qPrintable(RefusalLog::lines()));
}

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    if (ProgramCopy::isCopy())
        return runAsCopy();
    TestOwnedFile test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_ownedfile.moc"
