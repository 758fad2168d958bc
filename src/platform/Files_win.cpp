#include "Files.h"

#include "Files_p.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace Platform {

using FileNaming::MaxRecognisedSize;
using FileNaming::unfinishedPrefix;

std::optional<QString> programDirectory()
{
    const QString folder = QCoreApplication::applicationDirPath();
    if (folder.isEmpty() || !QDir::isAbsolutePath(folder))
        return std::nullopt;
    return folder;
}

// Neither pipes nor links lie in wait at a file name here, and open files are kept.

struct OwnedFile::Held
{
    QByteArray content;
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
    if (!m_held)
        return false;
    QFile standing(*m_path);
    if (!standing.open(QIODevice::ReadOnly) || standing.size() > MaxRecognisedSize)
        return false;
    const QByteArray content = standing.readAll();
    return content == m_held->content || m_recognise(content) == Recognised::Whole;
}

void OwnedFile::letGo()
{
    m_held.reset();
}

std::optional<QByteArray> OwnedFile::replace(QByteArrayView bytes)
{
    if (!m_path)
        return std::nullopt;
    QFile standing(*m_path);
    if (standing.exists()) {
        if (!standing.open(QIODevice::ReadOnly) || standing.size() > MaxRecognisedSize)
            return std::nullopt;
        const QByteArray content = standing.readAll();
        standing.close();
        if (!(m_held && content == m_held->content) && m_recognise(content) != Recognised::Whole)
            return std::nullopt;
    }
    const QFileInfo name(*m_path);
    QTemporaryFile file(
        name.absoluteDir().filePath(unfinishedPrefix(name.fileName()) + u"XXXXXX"_s));
    if (!file.open() || file.write(bytes.data(), bytes.size()) != bytes.size() || !file.flush()
        || !file.seek(0))
        return std::nullopt;
    QByteArray content = file.readAll();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    QFile::remove(*m_path);
    if (!file.rename(*m_path))
        return std::nullopt;
    file.setAutoRemove(false);
    m_held = std::make_unique<Held>(Held { content });
    return content;
}

void OwnedFile::removeLeftovers()
{
    if (!m_path)
        return;
    if (stillOwn())
        QFile::remove(*m_path);
    letGo();
    QFile standing(*m_path);
    // Another running copy keeps its file open, which stops the removal here.
    if (standing.open(QIODevice::ReadOnly) && standing.size() <= MaxRecognisedSize
        && m_recognise(standing.readAll()) == Recognised::Whole) {
        standing.close();
        standing.remove();
    }
}

} // namespace Platform
