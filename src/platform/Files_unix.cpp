#include "Files.h"

#include "Files_p.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace Platform {

using FileNaming::isUnfinishedName;
using FileNaming::MaxRecognisedSize;
using FileNaming::unfinishedPrefix;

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
Descriptor openRegularFile(const char *path, struct stat *status)
{
    Descriptor fd(::open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!fd || ::fstat(fd.get(), status) != 0 || !S_ISREG(status->st_mode))
        return Descriptor();
    return fd;
}

// The whole content of the open file \a fd, as it is now; none when it is larger than anything
// the program writes or cannot be read.
std::optional<QByteArray> readWhole(int fd)
{
    struct stat status
    {
    };
    if (::fstat(fd, &status) != 0 || status.st_size > MaxRecognisedSize)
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
// lock on the file it writes for as long as the file is its own.
bool heldByRunningCopy(int fd)
{
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        ::flock(fd, LOCK_UN);
        return false;
    }
    return errno == EWOULDBLOCK;
}

// The file the program wrote last, for the program's last moments when exit() ends it from
// inside Qt: plain storage that no destructor takes away before the handler runs.
struct ExitRecord
{
    char path[4096];
    dev_t device;
    ino_t inode;
    char *bytes; // what was written, from malloc()
    size_t size;
    const void *owner;
};
ExitRecord exitRecord {};

void forgetExitRecord(const void *owner)
{
    if (exitRecord.owner != owner)
        return;
    exitRecord.owner = nullptr;
    std::free(exitRecord.bytes);
    exitRecord.bytes = nullptr;
    exitRecord.size = 0;
}

// Plain system calls only, and no allocation: the program is going, and its objects with it.
void removeRecordedFileAtExit()
{
    if (!exitRecord.owner)
        return;
    const int fd = ::open(exitRecord.path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat status
    {
    };
    bool same = ::fstat(fd, &status) == 0 && status.st_dev == exitRecord.device
        && status.st_ino == exitRecord.inode && size_t(status.st_size) == exitRecord.size;
    // The file is removed only while it holds what was written: bytes written into it since
    // are somebody's.
    char chunk[4096];
    for (size_t offset = 0; same && offset < exitRecord.size;) {
        const ssize_t got = ::pread(fd, chunk, sizeof chunk, off_t(offset));
        if (got < 0 && errno == EINTR)
            continue;
        same = got > 0 && size_t(got) <= exitRecord.size - offset
            && std::memcmp(chunk, exitRecord.bytes + offset, size_t(got)) == 0;
        offset += got > 0 ? size_t(got) : 0;
    }
    ::close(fd);
    struct stat standing
    {
    };
    if (same && ::lstat(exitRecord.path, &standing) == 0 && sameFile(standing, status))
        ::unlink(exitRecord.path);
}

} // namespace

struct OwnedFile::Held
{
    Descriptor fd;
    struct stat status;
    QByteArray written;
};

OwnedFile::OwnedFile(std::optional<QString> folder, const QString &fileName, Recogniser recognise)
    : m_recognise(std::move(recognise))
{
    if (folder)
        m_path = QDir(*folder).filePath(fileName);
    static const bool registered = std::atexit(removeRecordedFileAtExit) == 0;
    Q_UNUSED(registered);
}

OwnedFile::~OwnedFile()
{
    forgetExitRecord(this);
}

std::optional<QString> OwnedFile::path() const
{
    return m_path;
}

bool OwnedFile::stillOwn() const
{
    if (!m_held)
        return false;
    struct stat standing
    {
    };
    if (::lstat(QFile::encodeName(*m_path).constData(), &standing) != 0
        || !sameFile(standing, m_held->status))
        return false;
    // Somebody may have written into the very file (a copy made over it, say): then it holds
    // their bytes, unless what they wrote is one of the program's own files.
    const std::optional<QByteArray> content = readWhole(m_held->fd.get());
    return content && (*content == m_held->written || m_recognise(*content) == Recognised::Whole);
}

void OwnedFile::letGo()
{
    m_held.reset();
    forgetExitRecord(this);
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
        if (own && !stillOwn()) {
            // Written into by somebody else: theirs from now on.
            letGo();
            return std::nullopt;
        }
        if (!own) {
            struct stat opened
            {
            };
            const Descriptor fd = openRegularFile(path.constData(), &opened);
            const std::optional<QByteArray> content
                = fd && sameFile(opened, standing) ? readWhole(fd.get()) : std::nullopt;
            if (!content || m_recognise(*content) != Recognised::Whole)
                return std::nullopt;
        }
    } else if (errno != ENOENT) {
        return std::nullopt;
    }

    const QFileInfo name(*m_path);
    QByteArray unfinished = QFile::encodeName(
        name.absoluteDir().filePath(unfinishedPrefix(name.fileName()) + u"XXXXXX"_s));
    Descriptor fd(::mkostemp(unfinished.data(), O_CLOEXEC));
    if (!fd)
        return std::nullopt;
    struct stat written
    {
    };
    // An unfinished file is private to its owner; the copy is an ordinary file. The shared
    // lock tells other copies of the program that this one holds the file.
    if (::flock(fd.get(), LOCK_SH) != 0 || ::fchmod(fd.get(), 0644) != 0
        || !writeWhole(fd.get(), bytes) || ::fstat(fd.get(), &written) != 0
        || ::rename(unfinished.constData(), path.constData()) != 0) {
        ::unlink(unfinished.constData());
        return std::nullopt;
    }
    std::optional<QByteArray> content = readWhole(fd.get());

    letGo();
    m_held = std::make_unique<Held>(Held { std::move(fd), written, bytes.toByteArray() });
    if (path.size() < qsizetype(sizeof exitRecord.path)) {
        if (char *copy
            = static_cast<char *>(std::malloc(std::max<size_t>(size_t(bytes.size()), 1)))) {
            std::memcpy(copy, bytes.data(), size_t(bytes.size()));
            // The record keeps the file written last, whichever copy of the reader wrote it.
            std::free(exitRecord.bytes);
            std::memcpy(exitRecord.path, path.constData(), size_t(path.size()) + 1);
            exitRecord.device = written.st_dev;
            exitRecord.inode = written.st_ino;
            exitRecord.bytes = copy;
            exitRecord.size = size_t(bytes.size());
            exitRecord.owner = this;
        }
    }
    return content;
}

void OwnedFile::removeLeftovers()
{
    if (!m_path)
        return;
    const QByteArray path = QFile::encodeName(*m_path);
    if (stillOwn())
        ::unlink(path.constData());
    letGo();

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
        const Descriptor fd = openRegularFile(name.constData(), &opened);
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
    removeIfFree(path, [this](int fd, const struct stat &) {
        const std::optional<QByteArray> content = readWhole(fd);
        return content && m_recognise(*content) == Recognised::Whole;
    });

    // Unfinished files of copies killed while they wrote: the program's own name, made before
    // this copy started, holding the beginning of what the program writes.
    const QFileInfo name(*m_path);
    const QDir folder = name.absoluteDir();
    const QStringList entries = folder.entryList(
        { unfinishedPrefix(name.fileName()) + u'*' }, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &entry : entries) {
        if (!isUnfinishedName(entry, name.fileName()))
            continue;
        removeIfFree(
            QFile::encodeName(folder.filePath(entry)), [this](int fd, const struct stat &status) {
                if (!olderThanProcess(status))
                    return false;
                const std::optional<QByteArray> content = readWhole(fd);
                return content && m_recognise(*content) != Recognised::No;
            });
    }
}

} // namespace Platform
