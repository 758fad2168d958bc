#include "Files.h"

#include "Files_p.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace Platform {

std::optional<QString> programDirectory()
{
    if (const std::optional<QByteArray> executable = FileSystem::programFileName())
        return directoryOfExecutable(*executable);
    const QString folder = QCoreApplication::applicationDirPath();
    if (folder.isEmpty() || !QDir::isAbsolutePath(folder))
        return std::nullopt;
    return folder;
}

std::optional<QString> directoryOfExecutable(QByteArrayView executable)
{
    const qsizetype slash = executable.lastIndexOf('/');
    if (!executable.startsWith('/') || slash < 0)
        return std::nullopt;
    const QByteArrayView folder = slash == 0 ? executable.first(1) : executable.first(slash);
    QString name = QFile::decodeName(folder.toByteArray());
    // A name the file-name encoding cannot carry comes back changed; a path made from it would
    // lead somewhere else, or nowhere.
    if (QFile::encodeName(name) != folder)
        return std::nullopt;
    return name;
}

} // namespace Platform
