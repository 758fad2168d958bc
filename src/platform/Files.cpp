#include "Files.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <filesystem>
#include <system_error>

using namespace Qt::Literals::StringLiterals;

namespace Platform {

QString ProgramDirectory()
{
    return QCoreApplication::applicationDirPath();
}

bool ReplaceFileContents(const QString &path, QByteArrayView bytes)
{
    const QFileInfo target(path);
    QTemporaryFile file(target.absolutePath() + u'/' + target.fileName() + u".XXXXXX"_s);
    if (!file.open())
        return false;
    if (file.write(bytes.data(), bytes.size()) != bytes.size() || !file.flush())
        return false;
    // A temporary file is private to its owner; the chart is an ordinary file.
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    file.close();
    if (file.error() != QFileDevice::NoError)
        return false;

    // rename() replaces the name in one step: a link at the target is replaced, never followed,
    // and a target that is a folder makes it fail, leaving the folder alone.
    std::error_code error;
    std::filesystem::rename(std::filesystem::path(file.fileName().toStdU16String()),
        std::filesystem::path(target.absoluteFilePath().toStdU16String()), error);
    if (error)
        return false;
    file.setAutoRemove(false);
    return true;
}

void DeleteFileQuietly(const QString &path)
{
    QFile::remove(path);
}

} // namespace Platform
