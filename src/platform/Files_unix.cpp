// The program's file on Unix: plain system calls on descriptors, each name looked up in the
// folder's own descriptor, and flock() to tell other copies of the program which file is whose.

#include "Files.h"
#include "Files_p.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#ifdef Q_OS_LINUX
#include <elf.h>
#include <link.h>
#include <sys/auxv.h>
#include <sys/sysmacros.h>
#endif

namespace Platform::FileSystem {

namespace {

FileIdentity identityOf(const struct stat &status)
{
    return { quint64(status.st_dev), quint64(status.st_ino) };
}

int descriptor(const Folder &folder)
{
    return folder.descriptor.get();
}

bool statusOf(const Folder &folder, const QString &name, struct stat *status)
{
    return ::fstatat(
               descriptor(folder), QFile::encodeName(name).constData(), status, AT_SYMLINK_NOFOLLOW)
        == 0;
}

// The file the program took last, for its last moments when exit() ends it from inside Qt: Qt's
// X11 platform does when the connection to the display breaks. Plain storage that no destructor
// takes away before the handler runs.
struct ExitRecord
{
    int folder = -1; // a descriptor of the record's own
    char name[NAME_MAX + 1];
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
    const int fd = ::openat(
        exitRecord.folder, exitRecord.name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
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
    if (same && ::fstatat(exitRecord.folder, exitRecord.name, &standing, AT_SYMLINK_NOFOLLOW) == 0
        && identityOf(standing) == exitRecord.identity)
        ::unlinkat(exitRecord.folder, exitRecord.name, 0);
}

void clearExitRecord()
{
    exitRecord.owner = nullptr;
    std::free(exitRecord.bytes);
    exitRecord.bytes = nullptr;
    exitRecord.size = 0;
    if (exitRecord.folder >= 0)
        ::close(exitRecord.folder);
    exitRecord.folder = -1;
}

#ifdef Q_OS_LINUX
QByteArray linkTarget(const char *link)
{
    QByteArray target(PATH_MAX, Qt::Uninitialized);
    const ssize_t length = ::readlink(link, target.data(), size_t(target.size()));
    if (length <= 0 || length >= target.size())
        return QByteArray();
    target.truncate(length);
    return target;
}

// Whether the program was started by naming the dynamic loader (ld-linux), which then loaded
// it: the system then ran no loader of its own for it, although the program needs one.
bool startedThroughLoader()
{
    if (::getauxval(AT_BASE) != 0)
        return false;
    const auto *const headers = reinterpret_cast<const ElfW(Phdr) *>(::getauxval(AT_PHDR));
    const unsigned long count = ::getauxval(AT_PHNUM);
    for (unsigned long i = 0; headers && i < count; ++i) {
        if (headers[i].p_type == PT_INTERP)
            return true;
    }
    return false;
}

// Where the running program's file is, as the system first named it: /proc/self/exe, or, when
// that is the loader the program was started through, the name the loader was given.
QByteArray findProgramFile()
{
    if (!startedThroughLoader())
        return linkTarget("/proc/self/exe");
    // glibc's loader sets AT_EXECFN to the name it was given, as it was given: perhaps relative
    // to the folder the program started in, which is only known now, perhaps a link.
    const auto *const given = reinterpret_cast<const char *>(::getauxval(AT_EXECFN));
    QByteArray startFolder(PATH_MAX, Qt::Uninitialized);
    if (!given || !::getcwd(startFolder.data(), size_t(startFolder.size())))
        return QByteArray();
    startFolder.truncate(qsizetype(std::strlen(startFolder.constData())));
    return loadedProgramFile(given, startFolder).value_or(QByteArray());
}

// Found as the program loads, before anything of it runs.
const QByteArray programFile = findProgramFile();
#endif

} // namespace

OpenFile::~OpenFile()
{
    if (m_native >= 0)
        ::close(m_native);
}

Folder openFolder(const QString &path)
{
#ifdef O_PATH
    constexpr int HoldOnly = O_PATH;
#else
    constexpr int HoldOnly = O_RDONLY;
#endif
    return Folder { OpenFile(
        ::open(QFile::encodeName(path).constData(), HoldOnly | O_DIRECTORY | O_CLOEXEC)) };
}

bool isOpen(const Folder &folder)
{
    return bool(folder.descriptor);
}

QStringList namesIn(const Folder &folder)
{
    QStringList names;
    const int listing = ::openat(descriptor(folder), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR *const entries = listing >= 0 ? ::fdopendir(listing) : nullptr;
    if (!entries) {
        if (listing >= 0)
            ::close(listing);
        return names;
    }
    while (const dirent *entry = ::readdir(entries)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.append(QFile::decodeName(entry->d_name));
    }
    ::closedir(entries);
    return names;
}

Standing standingAt(const Folder &folder, const QString &name)
{
    struct stat status
    {
    };
    if (statusOf(folder, name, &status))
        return Standing::Something;
    return errno == ENOENT ? Standing::Nothing : Standing::Untouchable;
}

OpenFile openRegular(const Folder &folder, const QString &name)
{
    // Looked at first, so that nothing but a regular file is ever opened (opening a device may
    // do something), and opened without following a link nor waiting for a pipe's writer.
    struct stat standing
    {
    };
    if (!statusOf(folder, name, &standing) || !S_ISREG(standing.st_mode))
        return OpenFile();
    OpenFile file(::openat(descriptor(folder), QFile::encodeName(name).constData(),
        O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat opened
    {
    };
    if (!file || ::fstat(file.get(), &opened) != 0 || !S_ISREG(opened.st_mode)
        || identityOf(opened) != identityOf(standing))
        return OpenFile();
    return file;
}

OpenFile openToRemove(const Folder &folder, const QString &name)
{
    // The name, not the file, is what unlinkat() takes away: removeIfStillThere() looks again.
    return openRegular(folder, name);
}

bool claim(const OpenFile &file)
{
    // Each copy keeps a shared lock on its file: an exclusive one is refused while it does, and
    // kept until the file is closed, so that a copy that locks its new file only now finds out.
    return ::flock(file.get(), LOCK_EX | LOCK_NB) == 0;
}

bool removeIfStillThere(const OpenFile &file, const Folder &folder, const QString &name)
{
    const std::optional<FileIdentity> identity = identityOf(file);
    return identity && standsAt(*identity, folder, name)
        && ::unlinkat(descriptor(folder), QFile::encodeName(name).constData(), 0) == 0;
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

bool standsAt(const FileIdentity &identity, const Folder &folder, const QString &name)
{
    struct stat standing
    {
    };
    return statusOf(folder, name, &standing) && identityOf(standing) == identity;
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

Unfinished makeUnfinished(const Folder &folder, const QString &name)
{
    const QByteArray encoded = QFile::encodeName(name);
    // Private to its owner as it is made; the copy is an ordinary file.
    const auto hold = [](const OpenFile &file) {
        return ::flock(file.get(), LOCK_SH) == 0 && ::fchmod(file.get(), 0644) == 0;
    };
#ifdef O_TMPFILE
    // Made without a name, locked, and only then named: no copy ever sees it unlocked.
    if (OpenFile file(::openat(descriptor(folder), ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
        file) {
        if (!hold(file))
            return {};
        char self[32];
        std::snprintf(self, sizeof self, "/proc/self/fd/%d", file.get());
        if (::linkat(AT_FDCWD, self, descriptor(folder), encoded.constData(), AT_SYMLINK_FOLLOW)
            == 0)
            return { std::move(file), name };
        if (errno == EEXIST)
            return { OpenFile(), QString(), true };
        // No /proc to name it through: made under its name as below.
    }
#endif
    OpenFile file(::openat(descriptor(folder), encoded.constData(),
        O_CREAT | O_EXCL | O_RDWR | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!file)
        return { OpenFile(), QString(), errno == EEXIST };
    Unfinished unfinished { std::move(file), name };
    // Locked only after its name appeared: a copy that closed meanwhile may have taken it away
    // (it keeps its claim until it has), so it is looked for again under the lock.
    const std::optional<FileIdentity> identity = identityOf(unfinished.file);
    if (!hold(unfinished.file) || !identity || !standsAt(*identity, folder, name)) {
        const bool lost = identity && !standsAt(*identity, folder, name);
        discard(folder, unfinished);
        unfinished.nameTaken = lost;
    }
    return unfinished;
}

void discard(const Folder &folder, Unfinished &unfinished)
{
    const std::optional<FileIdentity> identity
        = unfinished.file ? identityOf(unfinished.file) : std::nullopt;
    if (identity && standsAt(*identity, folder, unfinished.name))
        ::unlinkat(descriptor(folder), QFile::encodeName(unfinished.name).constData(), 0);
    unfinished = {};
}

OpenFile renameOver(const Folder &folder, Unfinished &&unfinished, const QString &name)
{
    // The descriptor stays the program's hold on the file, its lock with it.
    if (::renameat(descriptor(folder), QFile::encodeName(unfinished.name).constData(),
            descriptor(folder), QFile::encodeName(name).constData())
        != 0) {
        discard(folder, unfinished);
        return OpenFile();
    }
    return std::move(unfinished.file);
}

std::optional<QByteArray> programFileName()
{
#ifdef Q_OS_LINUX
    // The system's own record of the program's file: Qt gives up on a name it cannot decode and
    // then answers with an empty folder, which would make every path a root path.
    return programFile;
#else
    return std::nullopt;
#endif
}

void removeAtExit(const void *owner, const Folder &folder, const QString &name,
    const FileIdentity &identity, QByteArrayView bytes)
{
    static const bool registered = std::atexit(removeRecordedFileAtExit) == 0;
    Q_UNUSED(registered);
    // The record keeps the file taken last, whichever owner took it.
    clearExitRecord();
    const QByteArray encoded = QFile::encodeName(name);
    if (encoded.size() >= qsizetype(sizeof exitRecord.name))
        return;
    char *const copy = static_cast<char *>(std::malloc(std::max<size_t>(size_t(bytes.size()), 1)));
    const int held = ::fcntl(descriptor(folder), F_DUPFD_CLOEXEC, 0);
    if (!copy || held < 0) {
        std::free(copy);
        if (held >= 0)
            ::close(held);
        return;
    }
    std::memcpy(copy, bytes.data(), size_t(bytes.size()));
    std::memcpy(exitRecord.name, encoded.constData(), size_t(encoded.size()) + 1);
    exitRecord.folder = held;
    exitRecord.identity = identity;
    exitRecord.bytes = copy;
    exitRecord.size = size_t(bytes.size());
    exitRecord.owner = owner;
}

void forgetAtExit(const void *owner)
{
    if (exitRecord.owner == owner)
        clearExitRecord();
}

} // namespace Platform::FileSystem

namespace Platform {

#ifdef Q_OS_LINUX
namespace {

// Whether the file \a status describes is the one this process runs from: the one the mapping
// of the program's own code comes from, as /proc/self/maps shows it.
bool isRunningFile(const struct stat &status)
{
    const auto code = reinterpret_cast<quintptr>(&isRunningFile);
    const int maps = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (maps < 0)
        return false;
    QByteArray listing;
    char chunk[16384];
    for (ssize_t got; (got = ::read(maps, chunk, sizeof chunk)) != 0;) {
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            break;
        listing.append(chunk, got);
    }
    ::close(maps);
    // START-END PERMISSIONS OFFSET MAJOR:MINOR INODE PATH
    for (const QByteArray &line : listing.split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 5)
            continue;
        const QList<QByteArray> range = fields.at(0).split('-');
        const QList<QByteArray> device = fields.at(3).split(':');
        bool ok[5] = {};
        const quintptr start = range.value(0).toULongLong(&ok[0], 16);
        const quintptr end = range.value(1).toULongLong(&ok[1], 16);
        if (!ok[0] || !ok[1] || code < start || code >= end)
            continue;
        const unsigned deviceMajor = device.value(0).toUInt(&ok[2], 16);
        const unsigned deviceMinor = device.value(1).toUInt(&ok[3], 16);
        const quint64 inode = fields.at(4).toULongLong(&ok[4]);
        return ok[2] && ok[3] && ok[4] && inode != 0 && inode == quint64(status.st_ino)
            && deviceMajor == major(status.st_dev) && deviceMinor == minor(status.st_dev);
    }
    return false;
}

} // namespace

std::optional<QByteArray> loadedProgramFile(QByteArrayView given, QByteArrayView startFolder)
{
    if (given.isEmpty())
        return std::nullopt;
    QByteArray name = given.toByteArray();
    if (!name.startsWith('/'))
        name = startFolder.toByteArray() + '/' + name;
    char resolved[PATH_MAX];
    struct stat status
    {
    };
    if (!::realpath(name.constData(), resolved) || ::stat(resolved, &status) != 0
        || !isRunningFile(status))
        return std::nullopt;
    return QByteArray(resolved);
}
#endif

} // namespace Platform
