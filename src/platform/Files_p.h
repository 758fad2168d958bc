#pragma once

// The system's part of the program's file: the calls that differ between Unix and Windows, each
// system's in Files_unix.cpp or Files_win.cpp. The rule they serve is OwnedFile.cpp's.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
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

/// The folder the file stands in, held as the system lets it be held: on Unix by a descriptor,
/// so that its files are still found after it was renamed or moved; on Windows by its path, as
/// Windows renames no folder that holds an open file.
struct Folder
{
#ifdef Q_OS_WIN
    QString path;
#else
    OpenFile descriptor;
#endif
};

/// The folder at \a path; none (isOpen() false) when there is no folder there.
Folder openFolder(const QString &path);
bool isOpen(const Folder &folder);

/// The names of what stands in \a folder.
QStringList namesIn(const Folder &folder);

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
Standing standingAt(const Folder &folder, const QString &name);

/// Opens the regular file \a name in \a folder for reading, sharing it every way, without
/// following a link and without waiting for a writer; nothing else (a folder, a link, a pipe, a
/// device) is opened.
OpenFile openRegular(const Folder &folder, const QString &name);

/// openRegular() for a file that may be removed once checked. On Windows with the right to
/// remove it and sharing only reading, so that no one writes into it meanwhile; that fails on a
/// file another program holds, as a running copy holds its own.
OpenFile openToRemove(const Folder &folder, const QString &name);

/// Takes \a file, opened by openToRemove(), from every running copy of the program: false when
/// one holds it, as each holds the file it wrote for as long as that is its own. Until the file
/// is closed no copy takes it back.
bool claim(const OpenFile &file);

/// Removes \a file, opened by openToRemove() as \a name in \a folder, if it is still the file at
/// that name.
bool removeIfStillThere(const OpenFile &file, const Folder &folder, const QString &name);

std::optional<FileIdentity> identityOf(const OpenFile &file);

/// Whether the file \a name in \a folder, as it stands now, is \a identity.
bool standsAt(const FileIdentity &identity, const Folder &folder, const QString &name);

/// The size of \a file now; none when the system cannot tell.
std::optional<qint64> sizeOf(const OpenFile &file);

/// Reads up to \a size bytes at \a offset of \a file into \a data, without moving the file's
/// position; returns how many, 0 at the end, -1 on an error.
qint64 readAt(const OpenFile &file, qint64 offset, char *data, qint64 size);

/// Writes up to \a size bytes of \a data at the position of \a file; returns how many, -1 on an
/// error.
qint64 writeSome(const OpenFile &file, const char *data, qint64 size);

/// A file on its way to a name, held as the program holds its own: no other copy takes it.
struct Unfinished
{
    OpenFile file;
    QString name;
    bool nameTaken = false; ///< when no file was made: something stands at the name already
};

/// Makes a new file \a name in \a folder, held from the moment its name appears.
Unfinished makeUnfinished(const Folder &folder, const QString &name);

/// Removes an unfinished file that does not take the name.
void discard(const Folder &folder, Unfinished &unfinished);

/// Gives \a unfinished the name \a name in \a folder in one step, in place of what stands there,
/// and returns the file as the program then holds it. None when the name cannot be taken (the
/// unfinished file is removed), or when the file that took it can no longer be held as the very
/// same.
OpenFile renameOver(const Folder &folder, Unfinished &&unfinished, const QString &name);

/// The program's file name in the bytes the system keeps it in, where it has them (Linux); none
/// where the system names it in text that Qt reads faithfully.
std::optional<QByteArray> programFileName();

/// The file \a owner took as \a name in \a folder last, to be removed at an exit() from inside
/// Qt while it is still \a identity holding \a bytes; forgotten again by forgetAtExit().
void removeAtExit(const void *owner, const Folder &folder, const QString &name,
    const FileIdentity &identity, QByteArrayView bytes);
void forgetAtExit(const void *owner);

} // namespace Platform::FileSystem
