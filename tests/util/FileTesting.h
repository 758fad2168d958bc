#pragma once

// Reading and writing whole files, for the suites that check what the program leaves on disk.

#include <QByteArray>
#include <QFile>
#include <QString>

namespace FileTesting {

/// The whole content of the file at \a path; empty when it cannot be read.
inline QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/// Makes the file at \a path hold exactly \a bytes.
inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace FileTesting
