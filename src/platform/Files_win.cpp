// The program's file on Windows, where sharing modes do what flock() does on Unix: the program
// holds its file open sharing only reading, so that while it runs no one writes into the file,
// replaces it or removes it. A file is removed through a handle opened with the right to do so.

#include "Files_p.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <qt_windows.h>

#include <cstring>
#include <vector>

namespace Platform::FileSystem {

namespace {

// Set as the program loads, before anything of it runs.
FILETIME startOfProcess()
{
    FILETIME now {};
    GetSystemTimeAsFileTime(&now);
    return now;
}
const FILETIME processStarted = startOfProcess();

std::wstring nativePath(const QString &path)
{
    return QDir::toNativeSeparators(path).toStdWString();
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

Standing standingAt(const QString &path)
{
    const DWORD attributes = GetFileAttributesW(nativePath(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return Standing::Nothing;
    // Windows replaces no file marked read-only: known before a copy is written in vain.
    return attributes & FILE_ATTRIBUTE_READONLY ? Standing::Untouchable : Standing::Something;
}

OpenFile openRegular(const QString &path)
{
    // Sharing every way, so that the opening disturbs no one who holds the file.
    return openOrdinary(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
}

OpenFile openToRemove(const QString &path)
{
    return openOrdinary(path, GENERIC_READ | DELETE, FILE_SHARE_READ);
}

bool removeIfStillThere(const OpenFile &file, const QString &)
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

bool standsAt(const FileIdentity &identity, const QString &path)
{
    // Opened for its attributes alone, which no sharing mode refuses.
    const OpenFile standing = adopt(CreateFileW(nativePath(path).c_str(), FILE_READ_ATTRIBUTES,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
        FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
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

bool heldByRunningCopy(const OpenFile &)
{
    // A file a running copy holds is never opened to be removed: openToRemove() fails on it.
    return false;
}

bool olderThanProcess(const OpenFile &file)
{
    FILETIME written {};
    return GetFileTime(file.get(), nullptr, nullptr, &written)
        && CompareFileTime(&written, &processStarted) < 0;
}

Unfinished makeUnfinished(const QString &folder, const QString &prefix)
{
    static constexpr char16_t letters[]
        = u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        QString name = prefix;
        for (int i = 0; i < 6; ++i)
            name += QChar(letters[QRandomGenerator::global()->bounded(62)]);
        const QString path = QDir(folder).filePath(name);
        // With the right to remove it, so that it can be renamed and removed through its
        // handle, and sharing only reading: no one else writes into it, removes it or replaces
        // it while it is written.
        OpenFile file
            = adopt(CreateFileW(nativePath(path).c_str(), GENERIC_READ | GENERIC_WRITE | DELETE,
                FILE_SHARE_READ, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file)
            return { std::move(file), path };
        if (GetLastError() != ERROR_FILE_EXISTS)
            break;
    }
    return {};
}

void discard(Unfinished &unfinished)
{
    removeWhenClosed(unfinished.file);
    unfinished = {};
}

OpenFile renameOver(Unfinished &&unfinished, const QString &path)
{
    if (!renameOpenFile(unfinished.file, path)) {
        discard(unfinished);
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

void removeAtExit(const void *, const QString &, const FileIdentity &, QByteArrayView)
{
    // No Qt platform on Windows ends the program with exit(): there is no display connection to
    // lose. The window's close removes the file.
}

void forgetAtExit(const void *)
{ }

} // namespace Platform::FileSystem
