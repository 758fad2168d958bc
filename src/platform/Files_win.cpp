// The program's file on Windows, where sharing modes do what flock() does on Unix: the program
// holds its file open sharing only reading, so that while it runs no one writes into the file,
// replaces it or removes it. A file is removed through a handle opened with the right to do so.

#include "Files_p.h"

#include <QDir>

#include <qt_windows.h>

#include <cstring>
#include <vector>

namespace Platform::FileSystem {

namespace {

std::wstring nativePath(const QString &path)
{
    return QDir::toNativeSeparators(path).toStdWString();
}

QString pathOf(const Folder &folder, const QString &name)
{
    return QDir(folder.path).filePath(name);
}

OpenFile adopt(HANDLE handle)
{
    return OpenFile(handle == INVALID_HANDLE_VALUE ? nullptr : handle);
}

// The file at \a path opened with \a access and \a sharing if it is an ordinary file (not a
// folder, a link or a device).
OpenFile openOrdinary(const QString &path, DWORD access, DWORD sharing)
{
    OpenFile file = adopt(CreateFileW(nativePath(path).c_str(), access, sharing, nullptr,
        OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    BY_HANDLE_FILE_INFORMATION information {};
    if (!file || GetFileType(file.get()) != FILE_TYPE_DISK
        || !GetFileInformationByHandle(file.get(), &information)
        || (information.dwFileAttributes
            & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE)))
        return OpenFile();
    return file;
}

// Removes the open file \a file as soon as it is closed; it needs the right to remove.
bool removeWhenClosed(const OpenFile &file)
{
    FILE_DISPOSITION_INFO disposition {};
    disposition.DeleteFile = TRUE;
    return SetFileInformationByHandle(
        file.get(), FileDispositionInfo, &disposition, sizeof disposition);
}

// Gives the open file \a file the name \a path, in place of whatever file stands there. Fails
// while another program holds that file without letting it be removed, as a running copy of
// this program holds its own.
bool renameOpenFile(const OpenFile &file, const QString &path)
{
    const std::wstring name = nativePath(path);
    const DWORD nameBytes = DWORD(name.size() * sizeof(wchar_t));
    std::vector<char> buffer(sizeof(FILE_RENAME_INFO) + nameBytes);
    auto *const rename = reinterpret_cast<FILE_RENAME_INFO *>(buffer.data());
    rename->ReplaceIfExists = TRUE;
    rename->RootDirectory = nullptr;
    rename->FileNameLength = nameBytes;
    std::memcpy(rename->FileName, name.c_str(), nameBytes);
    return SetFileInformationByHandle(file.get(), FileRenameInfo, rename, DWORD(buffer.size()));
}

} // namespace

OpenFile::~OpenFile()
{
    if (m_native)
        CloseHandle(m_native);
}

Folder openFolder(const QString &path)
{
    const DWORD attributes = GetFileAttributesW(nativePath(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return {};
    return Folder { path };
}

bool isOpen(const Folder &folder)
{
    return !folder.path.isEmpty();
}

QStringList namesIn(const Folder &folder)
{
    return QDir(folder.path)
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

Standing standingAt(const Folder &folder, const QString &name)
{
    const DWORD attributes = GetFileAttributesW(nativePath(pathOf(folder, name)).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return Standing::Nothing;
    // Windows replaces no file marked read-only: known before a copy is written in vain.
    return attributes & FILE_ATTRIBUTE_READONLY ? Standing::Untouchable : Standing::Something;
}

OpenFile openRegular(const Folder &folder, const QString &name)
{
    // Sharing every way, so that the opening disturbs no one who holds the file.
    return openOrdinary(
        pathOf(folder, name), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
}

OpenFile openToRemove(const Folder &folder, const QString &name)
{
    return openOrdinary(pathOf(folder, name), GENERIC_READ | DELETE, FILE_SHARE_READ);
}

bool claim(const OpenFile &)
{
    // A file a running copy holds is never opened to be removed, and one opened so is held
    // from every other program: openToRemove() shares only reading.
    return true;
}

bool removeIfStillThere(const OpenFile &file, const Folder &, const QString &)
{
    // Nothing can have taken its name from it: it is open without sharing removal.
    return removeWhenClosed(file);
}

std::optional<FileIdentity> identityOf(const OpenFile &file)
{
    BY_HANDLE_FILE_INFORMATION information {};
    if (!GetFileInformationByHandle(file.get(), &information))
        return std::nullopt;
    return FileIdentity { information.dwVolumeSerialNumber,
        quint64(information.nFileIndexHigh) << 32 | information.nFileIndexLow };
}

bool standsAt(const FileIdentity &identity, const Folder &folder, const QString &name)
{
    // Opened for its attributes alone, which no sharing mode refuses.
    const OpenFile standing = adopt(CreateFileW(nativePath(pathOf(folder, name)).c_str(),
        FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    return standing && identityOf(standing) == identity;
}

std::optional<qint64> sizeOf(const OpenFile &file)
{
    LARGE_INTEGER size {};
    if (!GetFileSizeEx(file.get(), &size))
        return std::nullopt;
    return qint64(size.QuadPart);
}

qint64 readAt(const OpenFile &file, qint64 offset, char *data, qint64 size)
{
    OVERLAPPED at {};
    at.Offset = DWORD(offset);
    at.OffsetHigh = DWORD(quint64(offset) >> 32);
    DWORD got = 0;
    if (!ReadFile(file.get(), data, DWORD(size), &got, &at))
        return GetLastError() == ERROR_HANDLE_EOF ? 0 : -1;
    return got;
}

qint64 writeSome(const OpenFile &file, const char *data, qint64 size)
{
    DWORD put = 0;
    return WriteFile(file.get(), data, DWORD(size), &put, nullptr) ? qint64(put) : -1;
}

Unfinished makeUnfinished(const Folder &folder, const QString &name)
{
    // With the right to remove it, so that it can be renamed and removed through its handle,
    // and sharing only reading from the moment it is made: no one else writes into it, removes
    // it or replaces it while it is written.
    OpenFile file = adopt(
        CreateFileW(nativePath(pathOf(folder, name)).c_str(), GENERIC_READ | GENERIC_WRITE | DELETE,
            FILE_SHARE_READ, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        const DWORD error = GetLastError();
        return { OpenFile(), QString(),
            error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS };
    }
    return { std::move(file), name };
}

void discard(const Folder &, Unfinished &unfinished)
{
    removeWhenClosed(unfinished.file);
    unfinished = {};
}

OpenFile renameOver(const Folder &folder, Unfinished &&unfinished, const QString &name)
{
    const QString path = pathOf(folder, name);
    if (!renameOpenFile(unfinished.file, path)) {
        discard(folder, unfinished);
        return OpenFile();
    }
    // Held from now on for reading only: a handle that may write or remove keeps out every other
    // program that opens the file for reading, as nearly all do, sharing reading alone. So it is
    // opened anew, and taken only if it is still the very file.
    const std::optional<FileIdentity> written = identityOf(unfinished.file);
    unfinished = {};
    OpenFile held = adopt(CreateFileW(nativePath(path).c_str(), GENERIC_READ, FILE_SHARE_READ,
        nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!held || !written || identityOf(held) != written)
        return OpenFile();
    return held;
}

std::optional<QByteArray> programFileName()
{
    // Windows names files in UTF-16, and Qt reads the program's name faithfully.
    return std::nullopt;
}

void removeAtExit(
    const void *, const Folder &, const QString &, const FileIdentity &, QByteArrayView)
{
    // No Qt platform on Windows ends the program with exit(): there is no display connection to
    // lose. The window's close removes the file.
}

void forgetAtExit(const void *)
{ }

} // namespace Platform::FileSystem
