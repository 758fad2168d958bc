// The program's file on Unix: plain system calls on descriptors, and flock() to tell other copies
// of the program which file is whose.

#include "Files_p.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform::FileSystem {

namespace {

timespec startOfProcess()
{
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    return now;
}

// Set as the program loads, before anything of it runs.
const timespec processStarted = startOfProcess();

FileIdentity identityOf(const struct stat &status)
{
    return { quint64(status.st_dev), quint64(status.st_ino) };
}

bool statusOf(const QString &path, struct stat *status)
{
    return ::lstat(QFile::encodeName(path).constData(), status) == 0;
}

// The file the program took last, for its last moments when exit() ends it from inside Qt: Qt's
// X11 platform does when the connection to the display breaks. Plain storage that no destructor
// takes away before the handler runs.
struct ExitRecord
{
    char path[4096];
    FileIdentity identity;
    char *bytes; // what was written, from malloc()
    size_t size;
    const void *owner;
};
ExitRecord exitRecord {};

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
    bool same = ::fstat(fd, &status) == 0 && identityOf(status) == exitRecord.identity
        && size_t(status.st_size) == exitRecord.size;
    // Only while it holds what was written: bytes written into it since are somebody's.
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
    if (same && ::lstat(exitRecord.path, &standing) == 0
        && identityOf(standing) == exitRecord.identity)
        ::unlink(exitRecord.path);
}

} // namespace

OpenFile::~OpenFile()
{
    if (m_native >= 0)
        ::close(m_native);
}

Standing standingAt(const QString &path)
{
    struct stat status
    {
    };
    if (statusOf(path, &status))
        return Standing::Something;
    return errno == ENOENT ? Standing::Nothing : Standing::Untouchable;
}

OpenFile openRegular(const QString &path)
{
    // Looked at first, so that nothing but a regular file is ever opened (opening a device may
    // do something), and opened without following a link nor waiting for a pipe's writer.
    struct stat standing
    {
    };
    if (!statusOf(path, &standing) || !S_ISREG(standing.st_mode))
        return OpenFile();
    OpenFile file(::open(
        QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat opened
    {
    };
    if (!file || ::fstat(file.get(), &opened) != 0 || !S_ISREG(opened.st_mode)
        || identityOf(opened) != identityOf(standing))
        return OpenFile();
    return file;
}

OpenFile openToRemove(const QString &path)
{
    // The name, not the file, is what unlink() takes away: removeIfStillThere() looks again.
    return openRegular(path);
}

bool removeIfStillThere(const OpenFile &file, const QString &path)
{
    const std::optional<FileIdentity> identity = identityOf(file);
    return identity && standsAt(*identity, path)
        && ::unlink(QFile::encodeName(path).constData()) == 0;
}

std::optional<FileIdentity> identityOf(const OpenFile &file)
{
    struct stat status
    {
    };
    if (::fstat(file.get(), &status) != 0)
        return std::nullopt;
    return identityOf(status);
}

bool standsAt(const FileIdentity &identity, const QString &path)
{
    struct stat standing
    {
    };
    return statusOf(path, &standing) && identityOf(standing) == identity;
}

std::optional<qint64> sizeOf(const OpenFile &file)
{
    struct stat status
    {
    };
    if (::fstat(file.get(), &status) != 0)
        return std::nullopt;
    return qint64(status.st_size);
}

qint64 readAt(const OpenFile &file, qint64 offset, char *data, qint64 size)
{
    for (;;) {
        const ssize_t got = ::pread(file.get(), data, size_t(size), off_t(offset));
        if (got >= 0 || errno != EINTR)
            return got;
    }
}

qint64 writeSome(const OpenFile &file, const char *data, qint64 size)
{
    for (;;) {
        const ssize_t put = ::write(file.get(), data, size_t(size));
        if (put >= 0 || errno != EINTR)
            return put;
    }
}

bool heldByRunningCopy(const OpenFile &file)
{
    // Each copy keeps a shared lock on its file: an exclusive one is refused while it does.
    if (::flock(file.get(), LOCK_EX | LOCK_NB) == 0) {
        ::flock(file.get(), LOCK_UN);
        return false;
    }
    return errno == EWOULDBLOCK;
}

bool olderThanProcess(const OpenFile &file)
{
    struct stat status
    {
    };
    return ::fstat(file.get(), &status) == 0
        && (status.st_mtim.tv_sec < processStarted.tv_sec
            || (status.st_mtim.tv_sec == processStarted.tv_sec
                && status.st_mtim.tv_nsec < processStarted.tv_nsec));
}

Unfinished makeUnfinished(const QString &folder, const QString &prefix)
{
    QByteArray name = QFile::encodeName(QDir(folder).filePath(prefix + QStringLiteral("XXXXXX")));
    Unfinished unfinished { OpenFile(::mkostemp(name.data(), O_CLOEXEC)), QString() };
    if (!unfinished.file)
        return {};
    unfinished.path = QFile::decodeName(name);
    // Private to its owner as mkostemp() makes it; the copy is an ordinary file.
    if (::flock(unfinished.file.get(), LOCK_SH) != 0
        || ::fchmod(unfinished.file.get(), 0644) != 0) {
        discard(unfinished);
        return {};
    }
    return unfinished;
}

void discard(Unfinished &unfinished)
{
    ::unlink(QFile::encodeName(unfinished.path).constData());
    unfinished = {};
}

OpenFile renameOver(Unfinished &&unfinished, const QString &path)
{
    // The descriptor stays the program's hold on the file, its lock with it.
    if (::rename(
            QFile::encodeName(unfinished.path).constData(), QFile::encodeName(path).constData())
        != 0) {
        discard(unfinished);
        return OpenFile();
    }
    return std::move(unfinished.file);
}

std::optional<QByteArray> programFileName()
{
#ifdef Q_OS_LINUX
    // The system's own record of the program's file: Qt gives up on a name it cannot decode and
    // then answers with an empty folder, which would make every path a root path.
    QByteArray executable(4096, Qt::Uninitialized);
    const ssize_t length = ::readlink("/proc/self/exe", executable.data(), executable.size());
    if (length <= 0 || length >= executable.size())
        return QByteArray();
    executable.truncate(length);
    return executable;
#else
    return std::nullopt;
#endif
}

void removeAtExit(
    const void *owner, const QString &path, const FileIdentity &identity, QByteArrayView bytes)
{
    static const bool registered = std::atexit(removeRecordedFileAtExit) == 0;
    Q_UNUSED(registered);
    const QByteArray name = QFile::encodeName(path);
    if (name.size() >= qsizetype(sizeof exitRecord.path))
        return;
    char *const copy = static_cast<char *>(std::malloc(std::max<size_t>(size_t(bytes.size()), 1)));
    if (!copy)
        return;
    std::memcpy(copy, bytes.data(), size_t(bytes.size()));
    // The record keeps the file taken last, whichever owner took it.
    std::free(exitRecord.bytes);
    std::memcpy(exitRecord.path, name.constData(), size_t(name.size()) + 1);
    exitRecord.identity = identity;
    exitRecord.bytes = copy;
    exitRecord.size = size_t(bytes.size());
    exitRecord.owner = owner;
}

void forgetAtExit(const void *owner)
{
    if (exitRecord.owner != owner)
        return;
    exitRecord.owner = nullptr;
    std::free(exitRecord.bytes);
    exitRecord.bytes = nullptr;
    exitRecord.size = 0;
}

} // namespace Platform::FileSystem
