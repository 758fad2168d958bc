#include "OwnedFile.h"

#include "Files_p.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>

using namespace Qt::Literals::StringLiterals;

namespace Platform {

namespace {

// Off unless turned on: nothing is logged while the program runs as it should.
Q_LOGGING_CATEGORY(lcFiles, "tessamid.files", QtInfoMsg)

// A file at the name is only ever read to recognise it; nothing the program writes is larger.
constexpr qint64 MaxRecognisedSize = 4 * 1024 * 1024;

// The unfinished files made on the way to the name "NAME": ".NAME.~writing-" and six letters or
// digits. Hidden, and unlike anything a person names a copy of a file.
QString unfinishedPrefix(const QString &fileName)
{
    return u'.' + fileName + u".~writing-"_s;
}

bool isUnfinishedName(const QString &candidate, const QString &fileName)
{
    const QString prefix = unfinishedPrefix(fileName);
    if (candidate.size() != prefix.size() + 6 || !candidate.startsWith(prefix))
        return false;
    for (qsizetype i = prefix.size(); i < candidate.size(); ++i) {
        const QChar c = candidate.at(i);
        if (!(c.isDigit() || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')))
            return false;
    }
    return true;
}

// The whole content of \a file, as it is now; none when it is larger than anything the program
// writes or cannot be read.
std::optional<QByteArray> readWhole(const FileSystem::OpenFile &file)
{
    const std::optional<qint64> size = FileSystem::sizeOf(file);
    if (!size || *size > MaxRecognisedSize)
        return std::nullopt;
    QByteArray content(qsizetype(*size), Qt::Uninitialized);
    for (qsizetype done = 0; done < content.size();) {
        const qint64 got
            = FileSystem::readAt(file, done, content.data() + done, content.size() - done);
        if (got <= 0)
            return std::nullopt;
        done += got;
    }
    return content;
}

bool writeWhole(const FileSystem::OpenFile &file, QByteArrayView bytes)
{
    for (qsizetype done = 0; done < bytes.size();) {
        const qint64 put = FileSystem::writeSome(file, bytes.data() + done, bytes.size() - done);
        if (put <= 0)
            return false;
        done += put;
    }
    return true;
}

} // namespace

struct OwnedFile::Held
{
    FileSystem::OpenFile file;
    FileSystem::FileIdentity identity;
    QByteArray written;
};

OwnedFile::OwnedFile(std::optional<QString> folder, const QString &fileName, Recogniser recognise)
    : m_recognise(std::move(recognise))
{
    if (folder)
        m_path = QDir(*folder).filePath(fileName);
}

OwnedFile::~OwnedFile()
{
    FileSystem::forgetAtExit(this);
}

std::optional<QString> OwnedFile::path() const
{
    return m_path;
}

bool OwnedFile::stillOwn() const
{
    if (!m_held || !FileSystem::standsAt(m_held->identity, *m_path))
        return false;
    // Somebody may have written into the very file (a copy made over it, say): then it holds
    // their bytes, unless what they wrote is one of the program's own files.
    const std::optional<QByteArray> content = readWhole(m_held->file);
    return content && (*content == m_held->written || m_recognise(*content) == Recognised::Whole);
}

void OwnedFile::letGo()
{
    m_held.reset();
    FileSystem::forgetAtExit(this);
}

std::optional<QByteArray> OwnedFile::replace(QByteArrayView bytes)
{
    if (!m_path)
        return std::nullopt;

    // Only nothing, the program's own file or a file it recognises gives way to the new one.
    switch (FileSystem::standingAt(*m_path)) {
    case FileSystem::Standing::Nothing:
        break;
    case FileSystem::Standing::Untouchable:
        qCDebug(lcFiles) << "cannot write" << *m_path << "- what stands there cannot be replaced";
        return std::nullopt;
    case FileSystem::Standing::Something:
        if (m_held && FileSystem::standsAt(m_held->identity, *m_path)) {
            if (!stillOwn()) {
                qCDebug(lcFiles) << "not ours any more:" << *m_path << "was written into";
                letGo();
                return std::nullopt;
            }
        } else {
            const FileSystem::OpenFile standing = FileSystem::openRegular(*m_path);
            const std::optional<QByteArray> content = standing ? readWhole(standing) : std::nullopt;
            if (!content || m_recognise(*content) != Recognised::Whole) {
                qCDebug(lcFiles) << "not a file the program writes:" << *m_path;
                return std::nullopt;
            }
        }
        break;
    }

    const QFileInfo name(*m_path);
    FileSystem::Unfinished unfinished
        = FileSystem::makeUnfinished(name.absolutePath(), unfinishedPrefix(name.fileName()));
    const std::optional<FileSystem::FileIdentity> identity
        = unfinished.file ? FileSystem::identityOf(unfinished.file) : std::nullopt;
    if (!identity || !writeWhole(unfinished.file, bytes)) {
        qCDebug(lcFiles) << "cannot write" << *m_path << "- no unfinished file beside it";
        if (unfinished.file)
            FileSystem::discard(unfinished);
        return std::nullopt;
    }
    // The program's own earlier file gives way: on Windows its handle would stop the rename.
    letGo();
    FileSystem::OpenFile held = FileSystem::renameOver(std::move(unfinished), *m_path);
    // Taken only if it is still the very file, holding what was written.
    std::optional<QByteArray> content = held ? readWhole(held) : std::nullopt;
    if (!content || *content != bytes || FileSystem::identityOf(held) != identity) {
        qCDebug(lcFiles) << "cannot write" << *m_path << "- the name was not taken";
        return std::nullopt;
    }
    m_held = std::make_unique<Held>(Held { std::move(held), *identity, bytes.toByteArray() });
    FileSystem::removeAtExit(this, *m_path, *identity, bytes);
    return content;
}

// Removes the regular file at \a path when no running copy holds it and \a wanted agrees.
template<typename Wanted> void OwnedFile::removeIfFree(const QString &path, Wanted wanted) const
{
    const FileSystem::OpenFile file = FileSystem::openToRemove(path);
    if (!file) {
        qCDebug(lcFiles) << "left alone:" << path << "is held open, or not a regular file";
        return;
    }
    if (FileSystem::heldByRunningCopy(file)) {
        qCDebug(lcFiles) << "left alone:" << path << "is held by a running copy";
        return;
    }
    const std::optional<QByteArray> content = readWhole(file);
    if (!content) {
        qCDebug(lcFiles) << "left alone:" << path << "cannot be read whole";
        return;
    }
    if (!wanted(file, *content))
        return;
    if (!FileSystem::removeIfStillThere(file, path))
        qCDebug(lcFiles) << "cannot remove" << path;
}

void OwnedFile::removeLeftovers()
{
    if (!m_path)
        return;
    // Its own file while it holds what was written, or a copy left at the name by an earlier run.
    std::optional<FileSystem::FileIdentity> own;
    QByteArray written;
    if (m_held) {
        own = m_held->identity;
        written = std::exchange(m_held->written, {});
    }
    letGo();
    if (FileSystem::standingAt(*m_path) != FileSystem::Standing::Nothing) {
        removeIfFree(*m_path, [&](const FileSystem::OpenFile &file, const QByteArray &content) {
            if (own && FileSystem::identityOf(file) == own && content == written)
                return true;
            if (m_recognise(content) == Recognised::Whole)
                return true;
            qCDebug(lcFiles) << "left alone:" << *m_path << "is not a file the program writes";
            return false;
        });
    }

    // Unfinished files of copies killed while they wrote: the program's own name, made before
    // this copy started, holding the beginning of what the program writes.
    const QFileInfo name(*m_path);
    const QDir folder = name.absoluteDir();
    const QStringList entries = folder.entryList(
        { unfinishedPrefix(name.fileName()) + u'*' }, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &entry : entries) {
        if (!isUnfinishedName(entry, name.fileName()))
            continue;
        const QString path = folder.filePath(entry);
        removeIfFree(path, [&](const FileSystem::OpenFile &file, const QByteArray &content) {
            if (!FileSystem::olderThanProcess(file)) {
                qCDebug(lcFiles) << "left alone:" << path << "was made since this copy started";
                return false;
            }
            if (m_recognise(content) == Recognised::No) {
                qCDebug(lcFiles) << "left alone:" << path << "is not a file the program writes";
                return false;
            }
            return true;
        });
    }
}

} // namespace Platform
