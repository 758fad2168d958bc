#include "OwnedFile.h"

#include "Files_p.h"

#include <QDir>
#include <QLoggingCategory>
#include <QRandomGenerator>

using namespace Qt::Literals::StringLiterals;

namespace Platform {

namespace {

// Off unless turned on: nothing is logged while the program runs as it should.
Q_LOGGING_CATEGORY(lcFiles, "tessamid.files", QtInfoMsg)

// A file at the name is only ever read to recognise it; nothing the program writes is larger.
constexpr qint64 MaxRecognisedSize = 4 * 1024 * 1024;

// The unfinished files made on the way to the name "NAME": ".NAME.~writing-" and six ASCII
// letters or digits. Hidden, and unlike anything a person names a copy of a file.
constexpr QStringView SuffixLetters
    = u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr qsizetype SuffixLength = 6;

QString unfinishedPrefix(const QString &fileName)
{
    return u'.' + fileName + u".~writing-"_s;
}

QString unfinishedName(const QString &fileName)
{
    QString name = unfinishedPrefix(fileName);
    for (qsizetype i = 0; i < SuffixLength; ++i)
        name += SuffixLetters.at(QRandomGenerator::global()->bounded(SuffixLetters.size()));
    return name;
}

bool isUnfinishedName(const QString &candidate, const QString &fileName)
{
    const QString prefix = unfinishedPrefix(fileName);
    if (candidate.size() != prefix.size() + SuffixLength || !candidate.startsWith(prefix))
        return false;
    for (qsizetype i = prefix.size(); i < candidate.size(); ++i) {
        if (!SuffixLetters.contains(candidate.at(i)))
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

// The file the program wrote: which file, and what it wrote into it.
struct OwnedFile::Written
{
    FileSystem::FileIdentity identity;
    QByteArray bytes;
};

struct OwnedFile::Held
{
    FileSystem::OpenFile file;
    Written written;
};

struct OwnedFile::Place
{
    QString path;
    FileSystem::Folder folder;
};

OwnedFile::OwnedFile(std::optional<QString> folder, const QString &fileName, Recogniser recognise)
    : m_fileName(fileName)
    , m_recognise(std::move(recognise))
{
    if (folder) {
        m_path = QDir(*folder).filePath(fileName);
        m_place = std::make_unique<Place>(Place { *folder, FileSystem::openFolder(*folder) });
    }
}

OwnedFile::~OwnedFile()
{
    FileSystem::forgetAtExit(this);
}

std::optional<QString> OwnedFile::path() const
{
    return m_path;
}

QString OwnedFile::pathOf(const QString &name) const
{
    return QDir(m_place->path).filePath(name);
}

bool OwnedFile::stillOwn() const
{
    if (!m_held || !FileSystem::standsAt(m_held->written.identity, m_place->folder, m_fileName))
        return false;
    // Somebody may have written into the very file (a copy made over it, say): then it holds
    // their bytes, unless what they wrote is one of the program's own files.
    const std::optional<QByteArray> content = readWhole(m_held->file);
    return content
        && (*content == m_held->written.bytes || m_recognise(*content) == Recognised::Whole);
}

std::optional<OwnedFile::Written> OwnedFile::letGo()
{
    std::optional<Written> written;
    if (m_held)
        written = std::move(m_held->written);
    m_held.reset();
    FileSystem::forgetAtExit(this);
    return written;
}

std::optional<QByteArray> OwnedFile::replace(QByteArrayView bytes)
{
    if (!m_path)
        return std::nullopt;
    const FileSystem::Folder &folder = m_place->folder;
    if (!FileSystem::isOpen(folder)) {
        qCDebug(lcFiles) << "cannot write" << *m_path << "- there is no such folder";
        return std::nullopt;
    }

    // Only nothing, the program's own file or a file it recognises gives way to the new one.
    switch (FileSystem::standingAt(folder, m_fileName)) {
    case FileSystem::Standing::Nothing:
        break;
    case FileSystem::Standing::Untouchable:
        qCDebug(lcFiles) << "cannot write" << *m_path << "- what stands there cannot be replaced";
        return std::nullopt;
    case FileSystem::Standing::Something:
        if (m_held && FileSystem::standsAt(m_held->written.identity, folder, m_fileName)) {
            if (!stillOwn()) {
                qCDebug(lcFiles) << "not ours any more:" << *m_path << "was written into";
                letGo();
                return std::nullopt;
            }
        } else {
            const FileSystem::OpenFile standing = FileSystem::openRegular(folder, m_fileName);
            const std::optional<QByteArray> content = standing ? readWhole(standing) : std::nullopt;
            if (!content || m_recognise(*content) != Recognised::Whole) {
                qCDebug(lcFiles) << "not a file the program writes:" << *m_path;
                return std::nullopt;
            }
        }
        break;
    }

    FileSystem::Unfinished unfinished;
    for (int attempt = 0; attempt < 100 && !unfinished.file; ++attempt) {
        unfinished = FileSystem::makeUnfinished(folder, unfinishedName(m_fileName));
        if (!unfinished.nameTaken)
            break;
    }
    const std::optional<FileSystem::FileIdentity> identity
        = unfinished.file ? FileSystem::identityOf(unfinished.file) : std::nullopt;
    if (!identity || !writeWhole(unfinished.file, bytes)) {
        qCDebug(lcFiles) << "cannot write" << *m_path << "- no unfinished file beside it";
        if (unfinished.file)
            FileSystem::discard(folder, unfinished);
        // What stands at the name is not what is shown now.
        removeAtName(letGo());
        return std::nullopt;
    }
    // The program's own earlier file gives way: on Windows its handle would stop the rename.
    const std::optional<Written> earlier = letGo();
    FileSystem::OpenFile held = FileSystem::renameOver(folder, std::move(unfinished), m_fileName);
    if (!held) {
        qCDebug(lcFiles) << "cannot write" << *m_path << "- the name was not taken";
        removeAtName(earlier);
        return std::nullopt;
    }
    // Taken only if it is still the very file, holding what was written.
    std::optional<QByteArray> content = readWhole(held);
    if (!content || *content != bytes || FileSystem::identityOf(held) != identity) {
        qCDebug(lcFiles) << "cannot write" << *m_path << "- the name was taken from it";
        return std::nullopt;
    }
    m_held = std::make_unique<Held>(Held { std::move(held), { *identity, bytes.toByteArray() } });
    FileSystem::removeAtExit(this, folder, m_fileName, *identity, bytes);
    return content;
}

// Removes the regular file \a name when no running copy holds it and \a wanted agrees.
template<typename Wanted> void OwnedFile::removeIfFree(const QString &name, Wanted wanted) const
{
    const FileSystem::Folder &folder = m_place->folder;
    const FileSystem::OpenFile file = FileSystem::openToRemove(folder, name);
    if (!file) {
        qCDebug(lcFiles) << "left alone:" << pathOf(name) << "is held open, or not a regular file";
        return;
    }
    if (!FileSystem::claim(file)) {
        qCDebug(lcFiles) << "left alone:" << pathOf(name) << "is held by a running copy";
        return;
    }
    const std::optional<QByteArray> content = readWhole(file);
    if (!content) {
        qCDebug(lcFiles) << "left alone:" << pathOf(name) << "cannot be read whole";
        return;
    }
    if (!wanted(file, *content))
        return;
    if (!FileSystem::removeIfStillThere(file, folder, name))
        qCDebug(lcFiles) << "cannot remove" << pathOf(name);
}

// Removes what stands at the name when it is the file \a own describes, still holding what was
// written, or a copy left there by an earlier run.
void OwnedFile::removeAtName(const std::optional<Written> &own) const
{
    if (FileSystem::standingAt(m_place->folder, m_fileName) == FileSystem::Standing::Nothing)
        return;
    removeIfFree(m_fileName, [&](const FileSystem::OpenFile &file, const QByteArray &content) {
        if (own && FileSystem::identityOf(file) == own->identity && content == own->bytes)
            return true;
        if (m_recognise(content) == Recognised::Whole)
            return true;
        qCDebug(lcFiles) << "left alone:" << *m_path << "is not a file the program writes";
        return false;
    });
}

void OwnedFile::removeLeftovers()
{
    if (!m_path || !FileSystem::isOpen(m_place->folder))
        return;
    removeAtName(letGo());

    // Unfinished files of copies killed while they wrote: the program's own name, held by none
    // (each copy holds its unfinished file from the moment the name appears, until it has been
    // renamed), holding the beginning of what the program writes.
    for (const QString &name : FileSystem::namesIn(m_place->folder)) {
        if (!isUnfinishedName(name, m_fileName))
            continue;
        removeIfFree(name, [&](const FileSystem::OpenFile &, const QByteArray &content) {
            if (m_recognise(content) == Recognised::No) {
                qCDebug(lcFiles) << "left alone:" << pathOf(name)
                                 << "is not a file the program writes";
                return false;
            }
            return true;
        });
    }
}

} // namespace Platform
