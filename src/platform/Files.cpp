#include "Files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdlib>
#include <cstring>
#include <utility>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#else
#include <QTemporaryFile>
#endif

using namespace Qt::Literals::StringLiterals;

namespace Platform {

namespace {

// A file at the name is only ever read to recognise it; nothing the program writes is larger.
constexpr qint64 MaxRecognisedSize = 4 * 1024 * 1024;

// The temporary files made on the way to the name: the name, a dot and six letters or digits.
bool isTemporaryName(const QString &candidate, const QString &fileName)
{
    if (candidate.size() != fileName.size() + 7 || !candidate.startsWith(fileName)
        || candidate.at(fileName.size()) != u'.')
        return false;
    for (qsizetype i = fileName.size() + 1; i < candidate.size(); ++i) {
        const QChar c = candidate.at(i);
        if (!(c.isDigit() || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')))
            return false;
    }
    return true;
}

} // namespace

std::optional<QString> directoryOfExecutable(QByteArrayView executable)
{
    const qsizetype slash = executable.lastIndexOf('/');
    if (!executable.startsWith('/') || slash < 0)
        return std::nullopt;
    const QByteArrayView folder = slash == 0 ? executable.first(1) : executable.first(slash);
    QString name = QFile::decodeName(folder.toByteArray());
    // A name the file-name encoding cannot carry comes back changed; a path made from it would
    // lead somewhere else, or nowhere.
    if (QFile::encodeName(name) != folder)
        return std::nullopt;
    return name;
}

std::optional<QString> programDirectory()
{
#ifdef Q_OS_LINUX
    // The system's own record of the program's file, in bytes: Qt gives up on a name it cannot
    // decode and then answers with an empty folder, which would make every path a root path.
    QByteArray executable(4096, Qt::Uninitialized);
    const ssize_t length = ::readlink("/proc/self/exe", executable.data(), executable.size());
    if (length <= 0 || length >= executable.size())
        return std::nullopt;
    executable.truncate(length);
    return directoryOfExecutable(executable);
#else
    const QString folder = QCoreApplication::applicationDirPath();
    if (folder.isEmpty() || !QDir::isAbsolutePath(folder))
        return std::nullopt;
    return folder;
#endif
}

#ifdef Q_OS_UNIX

namespace {

timespec startOfProcess()
{
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    return now;
}

// Set as the program loads, before anything of it runs.
const timespec processStarted = startOfProcess();

bool olderThanProcess(const struct stat &status)
{
    return status.st_mtim.tv_sec < processStarted.tv_sec
        || (status.st_mtim.tv_sec == processStarted.tv_sec
            && status.st_mtim.tv_nsec < processStarted.tv_nsec);
}

class Descriptor
{
    Q_DISABLE_COPY(Descriptor)

public:
    explicit Descriptor(int fd = -1)
        : m_fd(fd)
    { }
    Descriptor(Descriptor &&other) noexcept
        : m_fd(std::exchange(other.m_fd, -1))
    { }
    Descriptor &operator=(Descriptor &&other) noexcept
    {
        std::swap(m_fd, other.m_fd);
        return *this;
    }
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int get() const { return m_fd; }
    explicit operator bool() const { return m_fd >= 0; }

private:
    int m_fd;
};

bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Opens what stands at \a path for reading if it is a regular file, without following a link
// and without waiting for a writer if it is a pipe.
Descriptor openRegularFile(const QByteArray &path, struct stat *status)
{
    Descriptor fd(::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!fd || ::fstat(fd.get(), status) != 0 || !S_ISREG(status->st_mode))
        return Descriptor();
    return fd;
}

std::optional<QByteArray> readWhole(int fd, const struct stat &status)
{
    if (status.st_size > MaxRecognisedSize)
        return std::nullopt;
    QByteArray content(qsizetype(status.st_size), Qt::Uninitialized);
    qsizetype done = 0;
    while (done < content.size()) {
        const ssize_t got = ::pread(fd, content.data() + done, content.size() - done, done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return std::nullopt;
        done += got;
    }
    return content;
}

bool writeWhole(int fd, QByteArrayView bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        done += put;
    }
    return true;
}

// Whether a running copy of the program holds the open file \a fd: each copy keeps a shared
// lock on the file it wrote for as long as the file is its own.
bool heldByRunningCopy(int fd)
{
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        ::flock(fd, LOCK_UN);
        return false;
    }
    return errno == EWOULDBLOCK;
}

// The file the program wrote last, for removeOwnFile() at exit(): plain storage that no
// destructor takes away before the handler runs.
struct ExitRecord
{
    char path[4096];
    dev_t device;
    ino_t inode;
    const void *owner;
};
ExitRecord exitRecord {};

void removeRecordedFileAtExit()
{
    if (!exitRecord.owner)
        return;
    struct stat status
    {
    };
    if (::lstat(exitRecord.path, &status) == 0 && status.st_dev == exitRecord.device
        && status.st_ino == exitRecord.inode)
        ::unlink(exitRecord.path);
}

} // namespace

struct OwnedFile::Held
{
    Descriptor fd;
    struct stat status;
};

OwnedFile::OwnedFile(std::optional<QString> folder, const QString &fileName, Recogniser isOurs)
    : m_isOurs(std::move(isOurs))
{
    if (folder)
        m_path = QDir(*folder).filePath(fileName);
    static const bool registered = std::atexit(removeRecordedFileAtExit) == 0;
    Q_UNUSED(registered);
}

OwnedFile::~OwnedFile()
{
    if (exitRecord.owner == this)
        exitRecord.owner = nullptr;
}

std::optional<QString> OwnedFile::path() const
{
    return m_path;
}

std::optional<QByteArray> OwnedFile::replace(QByteArrayView bytes)
{
    if (!m_path)
        return std::nullopt;
    const QByteArray path = QFile::encodeName(*m_path);

    // Only nothing, the program's own file or a file it recognises gives way to the new one.
    struct stat standing
    {
    };
    if (::lstat(path.constData(), &standing) == 0) {
        const bool own = m_held && sameFile(standing, m_held->status);
        if (!own) {
            struct stat opened
            {
            };
            const Descriptor fd = openRegularFile(path, &opened);
            const std::optional<QByteArray> content
                = fd && sameFile(opened, standing) ? readWhole(fd.get(), opened) : std::nullopt;
            if (!content || !m_isOurs(*content))
                return std::nullopt;
        }
    } else if (errno != ENOENT) {
        return std::nullopt;
    }

    QByteArray temporary = path + ".XXXXXX";
    Descriptor fd(::mkostemp(temporary.data(), O_CLOEXEC));
    if (!fd)
        return std::nullopt;
    auto discard = [&temporary] { ::unlink(temporary.constData()); };
    struct stat written
    {
    };
    // A temporary file is private to its owner; the copy is an ordinary file. The shared lock
    // tells other copies of the program that this one holds the file.
    if (::fchmod(fd.get(), 0644) != 0 || ::flock(fd.get(), LOCK_SH) != 0
        || !writeWhole(fd.get(), bytes) || ::fstat(fd.get(), &written) != 0
        || ::rename(temporary.constData(), path.constData()) != 0) {
        discard();
        return std::nullopt;
    }
    std::optional<QByteArray> content = readWhole(fd.get(), written);

    m_held = std::make_unique<Held>(Held { std::move(fd), written });
    if (path.size() < qsizetype(sizeof exitRecord.path)) {
        std::memcpy(exitRecord.path, path.constData(), path.size() + 1);
        exitRecord.device = written.st_dev;
        exitRecord.inode = written.st_ino;
        exitRecord.owner = this;
    }
    return content;
}

void OwnedFile::removeOwnFile()
{
    if (!m_path || !m_held)
        return;
    const QByteArray path = QFile::encodeName(*m_path);
    struct stat standing
    {
    };
    if (::lstat(path.constData(), &standing) == 0 && sameFile(standing, m_held->status))
        ::unlink(path.constData());
    m_held.reset();
    if (exitRecord.owner == this)
        exitRecord.owner = nullptr;
}

void OwnedFile::removeLeftovers()
{
    if (!m_path)
        return;
    removeOwnFile();

    // Removes \a name when it is a regular file that no running copy holds and \a wanted agrees.
    const auto removeIfFree = [](const QByteArray &name, auto wanted) {
        struct stat standing
        {
        };
        if (::lstat(name.constData(), &standing) != 0 || !S_ISREG(standing.st_mode))
            return;
        struct stat opened
        {
        };
        const Descriptor fd = openRegularFile(name, &opened);
        if (!fd || !sameFile(opened, standing) || heldByRunningCopy(fd.get())
            || !wanted(fd.get(), opened))
            return;
        struct stat again
        {
        };
        if (::lstat(name.constData(), &again) == 0 && sameFile(again, opened))
            ::unlink(name.constData());
    };

    // A copy left at the name by an earlier run.
    removeIfFree(QFile::encodeName(*m_path), [this](int fd, const struct stat &status) {
        const std::optional<QByteArray> content = readWhole(fd, status);
        return content && m_isOurs(*content);
    });

    // Temporary files of copies killed while they wrote.
    const QFileInfo name(*m_path);
    const QDir folder = name.absoluteDir();
    const QStringList entries = folder.entryList(
        { name.fileName() + u".*"_s }, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &entry : entries) {
        if (!isTemporaryName(entry, name.fileName()))
            continue;
        removeIfFree(QFile::encodeName(folder.filePath(entry)),
            [](int, const struct stat &status) { return olderThanProcess(status); });
    }
}

#else // Neither pipes nor links lie in wait at a file name here, and open files are kept.

struct OwnedFile::Held
{
    QByteArray content;
};

OwnedFile::OwnedFile(std::optional<QString> folder, const QString &fileName, Recogniser isOurs)
    : m_isOurs(std::move(isOurs))
{
    if (folder)
        m_path = QDir(*folder).filePath(fileName);
}

OwnedFile::~OwnedFile() = default;

std::optional<QString> OwnedFile::path() const
{
    return m_path;
}

std::optional<QByteArray> OwnedFile::replace(QByteArrayView bytes)
{
    if (!m_path)
        return std::nullopt;
    QFile standing(*m_path);
    if (standing.exists()) {
        if (!standing.open(QIODevice::ReadOnly) || standing.size() > MaxRecognisedSize)
            return std::nullopt;
        const QByteArray content = standing.readAll();
        standing.close();
        if (!(m_held && content == m_held->content) && !m_isOurs(content))
            return std::nullopt;
    }
    QTemporaryFile file(*m_path + u".XXXXXX"_s);
    if (!file.open() || file.write(bytes.data(), bytes.size()) != bytes.size() || !file.flush()
        || !file.seek(0))
        return std::nullopt;
    QByteArray content = file.readAll();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    QFile::remove(*m_path);
    if (!file.rename(*m_path))
        return std::nullopt;
    file.setAutoRemove(false);
    m_held = std::make_unique<Held>(Held { content });
    return content;
}

void OwnedFile::removeOwnFile()
{
    if (!m_path || !m_held)
        return;
    QFile standing(*m_path);
    if (standing.open(QIODevice::ReadOnly) && standing.readAll() == m_held->content) {
        standing.close();
        standing.remove();
    }
    m_held.reset();
}

void OwnedFile::removeLeftovers()
{
    if (!m_path)
        return;
    removeOwnFile();
    QFile standing(*m_path);
    // Another running copy keeps its file open, which stops the removal here.
    if (standing.open(QIODevice::ReadOnly) && standing.size() <= MaxRecognisedSize
        && m_isOurs(standing.readAll())) {
        standing.close();
        standing.remove();
    }
}

#endif

} // namespace Platform
