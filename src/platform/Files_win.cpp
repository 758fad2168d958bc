#include "Files.h"

#include "Files_p.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <qt_windows.h>

#include <cstring>
#include <utility>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace Platform {

using FileNaming::isUnfinishedName;
using FileNaming::MaxRecognisedSize;
using FileNaming::unfinishedPrefix;

std::optional<QString> programDirectory()
{
    const QString folder = QCoreApplication::applicationDirPath();
    if (folder.isEmpty() || !QDir::isAbsolutePath(folder))
        return std::nullopt;
    return folder;
}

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

class Handle
{
    Q_DISABLE_COPY(Handle)

public:
    explicit Handle(HANDLE handle = INVALID_HANDLE_VALUE)
        : m_handle(handle)
    { }
    Handle(Handle &&other) noexcept
        : m_handle(std::exchange(other.m_handle, INVALID_HANDLE_VALUE))
    { }
    Handle &operator=(Handle &&other) noexcept
    {
        std::swap(m_handle, other.m_handle);
        return *this;
    }
    ~Handle()
    {
        if (*this)
            CloseHandle(m_handle);
    }
    HANDLE get() const { return m_handle; }
    explicit operator bool() const { return m_handle != INVALID_HANDLE_VALUE && m_handle; }

private:
    HANDLE m_handle;
};

// Opens what stands at \a path for reading if it is an ordinary file (not a folder, a link or a
// device), sharing it every way, so that the opening disturbs no one who holds it.
Handle openRegularFile(const QString &path)
{
    Handle file(CreateFileW(nativePath(path).c_str(), GENERIC_READ,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
        FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    BY_HANDLE_FILE_INFORMATION information {};
    if (!file || GetFileType(file.get()) != FILE_TYPE_DISK
        || !GetFileInformationByHandle(file.get(), &information)
        || (information.dwFileAttributes
            & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE)))
        return Handle();
    return file;
}

// Which file an open handle is: the volume and the file's number on it.
struct FileIdentity
{
    DWORD volume = 0;
    quint64 index = 0;
    bool operator==(const FileIdentity &) const = default;
};

std::optional<FileIdentity> identityOf(HANDLE file)
{
    BY_HANDLE_FILE_INFORMATION information {};
    if (!GetFileInformationByHandle(file, &information))
        return std::nullopt;
    return FileIdentity { information.dwVolumeSerialNumber,
        quint64(information.nFileIndexHigh) << 32 | information.nFileIndexLow };
}

// Opens the file at \a path the way the program holds its own file: for reading, and sharing it
// for reading only, so that others can read it while no one can write into it, remove it or
// replace it. With \a removable also with the right to remove it.
Handle openHeld(const QString &path, bool removable = false)
{
    return Handle(CreateFileW(nativePath(path).c_str(), GENERIC_READ | (removable ? DELETE : 0),
        FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
}

// The whole content of the open file, as it is now; none when it is larger than anything the
// program writes or cannot be read.
std::optional<QByteArray> readWhole(HANDLE file)
{
    LARGE_INTEGER size {};
    if (!GetFileSizeEx(file, &size) || size.QuadPart > MaxRecognisedSize)
        return std::nullopt;
    QByteArray content(qsizetype(size.QuadPart), Qt::Uninitialized);
    qsizetype done = 0;
    while (done < content.size()) {
        OVERLAPPED at {};
        at.Offset = DWORD(done);
        DWORD got = 0;
        if (!ReadFile(file, content.data() + done, DWORD(content.size() - done), &got, &at)
            || got == 0)
            return std::nullopt;
        done += got;
    }
    return content;
}

bool writeWhole(HANDLE file, QByteArrayView bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        DWORD put = 0;
        if (!WriteFile(file, bytes.data() + done, DWORD(bytes.size() - done), &put, nullptr)
            || put == 0)
            return false;
        done += put;
    }
    return true;
}

// Gives the open file \a file the name \a path, in place of whatever file stands there. Fails
// while another program holds that file without letting it be deleted: a running copy of this
// program holds its own so.
bool renameOpenFile(HANDLE file, const QString &path)
{
    const std::wstring name = nativePath(path);
    const DWORD nameBytes = DWORD(name.size() * sizeof(wchar_t));
    std::vector<char> buffer(sizeof(FILE_RENAME_INFO) + nameBytes);
    auto *const rename = reinterpret_cast<FILE_RENAME_INFO *>(buffer.data());
    rename->ReplaceIfExists = TRUE;
    rename->RootDirectory = nullptr;
    rename->FileNameLength = nameBytes;
    std::memcpy(rename->FileName, name.c_str(), nameBytes);
    return SetFileInformationByHandle(file, FileRenameInfo, rename, DWORD(buffer.size()));
}

// Removes the open file \a file as soon as it is closed.
bool removeWhenClosed(HANDLE file)
{
    FILE_DISPOSITION_INFO disposition {};
    disposition.DeleteFile = TRUE;
    return SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition);
}

// A name that no file has yet, for the unfinished file on the way to \a path.
Handle createUnfinished(const QString &path)
{
    static constexpr char16_t letters[]
        = u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    const QFileInfo name(path);
    for (int attempt = 0; attempt < 100; ++attempt) {
        QString candidate = unfinishedPrefix(name.fileName());
        for (int i = 0; i < 6; ++i)
            candidate += QChar(letters[QRandomGenerator::global()->bounded(62)]);
        // Made with delete access, so that it can be renamed and removed through its handle,
        // and shared for reading only: no one else may write into it, remove it or replace it
        // while it is being written.
        Handle file(CreateFileW(nativePath(name.absoluteDir().filePath(candidate)).c_str(),
            GENERIC_READ | GENERIC_WRITE | DELETE, FILE_SHARE_READ, nullptr, CREATE_NEW,
            FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file || GetLastError() != ERROR_FILE_EXISTS)
            return file;
    }
    return Handle();
}

} // namespace

struct OwnedFile::Held
{
    Handle file;
    FileIdentity identity;
    QByteArray written;
};

OwnedFile::OwnedFile(std::optional<QString> folder, const QString &fileName, Recogniser recognise)
    : m_recognise(std::move(recognise))
{
    if (folder)
        m_path = QDir(*folder).filePath(fileName);
}

OwnedFile::~OwnedFile() = default;

std::optional<QString> OwnedFile::path() const
{
    return m_path;
}

bool OwnedFile::stillOwn() const
{
    // While it is held, no one can replace the file or write into it; what it holds is read
    // back all the same, for the recogniser's sake and in case a share was granted after all.
    if (!m_held)
        return false;
    const std::optional<QByteArray> content = readWhole(m_held->file.get());
    return content && (*content == m_held->written || m_recognise(*content) == Recognised::Whole);
}

void OwnedFile::letGo()
{
    m_held.reset();
}

std::optional<QByteArray> OwnedFile::replace(QByteArrayView bytes)
{
    if (!m_path)
        return std::nullopt;

    // Only nothing, the program's own file or a file it recognises gives way to the new one.
    if (m_held && !stillOwn()) {
        letGo();
        return std::nullopt;
    }
    const DWORD attributes = GetFileAttributesW(nativePath(*m_path).c_str());
    if (!m_held && attributes != INVALID_FILE_ATTRIBUTES) {
        // Windows replaces no file marked read-only: known before a copy is written in vain.
        if (attributes & FILE_ATTRIBUTE_READONLY)
            return std::nullopt;
        const Handle standing = openRegularFile(*m_path);
        const std::optional<QByteArray> content
            = standing ? readWhole(standing.get()) : std::nullopt;
        if (!content || m_recognise(*content) != Recognised::Whole)
            return std::nullopt;
    }

    Handle file = createUnfinished(*m_path);
    if (!file)
        return std::nullopt;
    if (!writeWhole(file.get(), bytes)) {
        removeWhenClosed(file.get());
        return std::nullopt;
    }
    // The program's own earlier file gives way: its handle, which stops a replacement, goes.
    letGo();
    const std::optional<FileIdentity> identity = identityOf(file.get());
    if (!identity || !renameOpenFile(file.get(), *m_path)) {
        removeWhenClosed(file.get());
        return std::nullopt;
    }
    // Held from now on for reading only: a handle that may write or remove keeps out every
    // other program that opens the file for reading, as nearly all do, sharing reading alone.
    // It is opened anew, and taken only if it is still the very file, holding what was written.
    file = Handle();
    Handle held = openHeld(*m_path);
    std::optional<QByteArray> content = held ? readWhole(held.get()) : std::nullopt;
    if (!held || identityOf(held.get()) != identity || !content
        || QByteArrayView(*content) != bytes)
        return std::nullopt;
    m_held = std::make_unique<Held>(Held { std::move(held), *identity, bytes.toByteArray() });
    return content;
}

void OwnedFile::removeLeftovers()
{
    if (!m_path)
        return;
    if (stillOwn()) {
        // Its handle may not remove it: the file is opened again, with that right, and removed
        // if it is still the very file, holding what the program wrote.
        const FileIdentity identity = m_held->identity;
        const QByteArray written = m_held->written;
        letGo();
        const Handle again = openHeld(*m_path, true);
        const std::optional<QByteArray> content = again ? readWhole(again.get()) : std::nullopt;
        if (again && identityOf(again.get()) == identity
            && (content == written || (content && m_recognise(*content) == Recognised::Whole)))
            removeWhenClosed(again.get());
    }
    letGo();

    // A file that a running copy holds cannot be removed: DeleteFileW fails on it.
    const auto removeIf = [](const QString &path, auto wanted) {
        const Handle file = openRegularFile(path);
        if (!file || !wanted(file.get()))
            return;
        DeleteFileW(nativePath(path).c_str());
    };

    // A copy left at the name by an earlier run.
    removeIf(*m_path, [this](HANDLE file) {
        const std::optional<QByteArray> content = readWhole(file);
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
        removeIf(folder.filePath(entry), [this](HANDLE file) {
            FILETIME written {};
            if (!GetFileTime(file, nullptr, nullptr, &written)
                || CompareFileTime(&written, &processStarted) >= 0)
                return false;
            const std::optional<QByteArray> content = readWhole(file);
            return content && m_recognise(*content) != Recognised::No;
        });
    }
}

} // namespace Platform
