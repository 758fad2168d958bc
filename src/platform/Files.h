#pragma once

#include <QByteArrayView>
#include <QString>

namespace Platform {

/// The folder of the running program, without a trailing separator (except for a root).
QString ProgramDirectory();

/// Makes the file at \a path hold exactly \a bytes. The bytes go to a new file in the same
/// folder first, which then takes the place of \a path in one step: a failed write leaves
/// whatever was at \a path untouched, and a symbolic link at \a path is replaced, not followed.
/// Returns false, leaving nothing behind, when the file cannot be written.
bool ReplaceFileContents(const QString &path, QByteArrayView bytes);

/// Deletes the file at \a path, if there is one; a failure is no error.
void DeleteFileQuietly(const QString &path);

} // namespace Platform
