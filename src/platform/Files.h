#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

namespace Platform {

/// The folder of the running program, without a trailing separator (except for a root). None when
/// it cannot be named faithfully (the system does not tell, or the name is not valid in the
/// file-name encoding, a GBK name say), so that no path made from it leads anywhere else.
std::optional<QString> programDirectory();

/// The folder of a program at \a executable, a file name as the system gives it in bytes.
/// None when the name is not absolute, or does not come back unchanged from the file-name
/// encoding. programDirectory() of the running program's own file name.
std::optional<QString> directoryOfExecutable(QByteArrayView executable);

#ifdef Q_OS_LINUX
/// The file of a program that was started by naming the dynamic loader, from \a given, the
/// name the loader was given for it (relative to \a startFolder, the folder the program started
/// in, or absolute, perhaps a link): the file's own absolute name, links resolved, when that is
/// the file this process runs from; none otherwise.
std::optional<QByteArray> loadedProgramFile(QByteArrayView given, QByteArrayView startFolder);
#endif

} // namespace Platform
