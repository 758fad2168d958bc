#pragma once

// The system's part of the program's file: the calls that differ between Unix and Windows, each
// system's in Files_unix.cpp or Files_win.cpp. The rule they serve is OwnedFile.cpp's.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

#include <optional>
#include <utility>

namespace Platform::FileSystem {

#ifdef Q_OS_WIN
using NativeFile = void *; // a HANDLE
inline constexpr NativeFile NoFile = nullptr;
#else
using NativeFile = int; // a descriptor
inline constexpr NativeFile NoFile = -1;
#endif

/// An open file of the system's, closed with the object.
class OpenFile
{
    Q_DISABLE_COPY(OpenFile)

public:
    OpenFile() = default;
    explicit OpenFile(NativeFile native)
        : m_native(native)
    { }
    OpenFile(OpenFile &&other) noexcept
        : m_native(std::exchange(other.m_native, NoFile))
    { }
    OpenFile &operator=(OpenFile &&other) noexcept
    {
        std::swap(m_native, other.m_native);
        return *this;
    }
    ~OpenFile();

    NativeFile get() const { return m_native; }
    explicit operator bool() const { return m_native != NoFile; }

private:
    NativeFile m_native = NoFile;
};

/// Which file an open file is: its device and inode on Unix, its volume and index on Windows.
struct FileIdentity
{
    quint64 volume = 0;
    quint64 index = 0;
    bool operator==(const FileIdentity &) const = default;
};

/// What stands at a name, seen without opening it.
enum class Standing {
    Nothing,
    Something,
    Untouchable, ///< what the system would not let be replaced (Windows' read-only mark), or
                 ///< a name it cannot look at
};
Standing standingAt(const QString &path);

/// Opens the regular file at \a path for reading, sharing it every way, without following a link
/// and without waiting for a writer; nothing else (a folder, a link, a pipe, a device) is opened.
OpenFile openRegular(const QString &path);

/// openRegular() for a file that may be removed once checked. On Windows with the right to
/// remove it and sharing only reading, so that no one writes into it meanwhile; that fails on a
/// file another program holds, as a running copy holds its own.
OpenFile openToRemove(const QString &path);

/// Removes \a file, opened by openToRemove() at \a path, if it is still the file at that name.
bool removeIfStillThere(const OpenFile &file, const QString &path);

std::optional<FileIdentity> identityOf(const OpenFile &file);

/// Whether the file at \a path, as it stands now, is \a identity.
bool standsAt(const FileIdentity &identity, const QString &path);

/// The size of \a file now; none when the system cannot tell.
std::optional<qint64> sizeOf(const OpenFile &file);

/// Reads up to \a size bytes at \a offset of \a file into \a data, without moving the file's
/// position; returns how many, 0 at the end, -1 on an error.
qint64 readAt(const OpenFile &file, qint64 offset, char *data, qint64 size);

/// Writes up to \a size bytes of \a data at the position of \a file; returns how many, -1 on an
/// error.
qint64 writeSome(const OpenFile &file, const char *data, qint64 size);

/// Whether a running copy of the program holds \a file, as each holds the file it wrote for as
/// long as that is its own.
bool heldByRunningCopy(const OpenFile &file);

/// Whether \a file was last written before this process started.
bool olderThanProcess(const OpenFile &file);

/// A file on its way to a name, held as the program holds its own: no other copy takes it.
struct Unfinished
{
    OpenFile file;
    QString path;
};

/// Makes a new file in \a folder whose name is \a prefix and six letters or digits.
Unfinished makeUnfinished(const QString &folder, const QString &prefix);

/// Removes an unfinished file that does not take the name.
void discard(Unfinished &unfinished);

/// Gives \a unfinished the name \a path in one step, in place of what stands there, and returns
/// the file as the program then holds it. None when the name cannot be taken (the unfinished
/// file is removed), or when the file that took it can no longer be held as the very same.
OpenFile renameOver(Unfinished &&unfinished, const QString &path);

/// The program's file name in the bytes the system keeps it in, where it has them (Linux); none
/// where the system names it in text that Qt reads faithfully.
std::optional<QByteArray> programFileName();

/// The file \a owner took at \a path last, to be removed at an exit() from inside Qt while it is
/// still \a identity holding \a bytes; forgotten again by forgetAtExit().
void removeAtExit(
    const void *owner, const QString &path, const FileIdentity &identity, QByteArrayView bytes);
void forgetAtExit(const void *owner);

} // namespace Platform::FileSystem
