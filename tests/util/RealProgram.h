#pragma once

// The program itself, for the suites that run it: a copy of the build's program (TESSAMID_PROGRAM,
// which such a suite is given) in a folder of the test's own, started as a desktop starts it or,
// on Unix, through the suites' launcher (tests/util/launcher.c, TESSAMID_LAUNCHER) as its other
// parents do: a script, a terminal's shell, a portable bundle.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>

#ifdef Q_OS_LINUX
#include <link.h>
#endif

namespace RealProgram {

/// The program's file name, as the system names programs.
inline QString fileName()
{
    return QFileInfo(QStringLiteral(TESSAMID_PROGRAM)).fileName();
}

/// A copy of the program in \a folder; empty when it cannot be made.
inline QString copyInto(const QString &folder)
{
    const QString program = QDir(folder).filePath(fileName());
    return QFile::copy(QStringLiteral(TESSAMID_PROGRAM), program) ? program : QString();
}

#ifdef Q_OS_LINUX
/// Whether process \a pid has its own handler for \a signal, as /proc shows it.
inline bool catches(qint64 pid, int signal)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("SigCgt:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (signal - 1)) & 1;
    }
    return false;
}

/// The dynamic loader this system's programs are loaded by, as the suite's own program names it.
inline QString dynamicLoader()
{
    QString loader;
    dl_iterate_phdr(
        [](dl_phdr_info *info, size_t, void *found) {
            for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
                if (info->dlpi_phdr[i].p_type == PT_INTERP) {
                    *static_cast<QString *>(found)
                        = QFile::decodeName(reinterpret_cast<const char *>(
                            info->dlpi_addr + info->dlpi_phdr[i].p_vaddr));
                }
            }
            return 1; // the first object is the program itself
        },
        &loader);
    return loader;
}

#ifdef TESSAMID_LAUNCHER
/// Starts \a command (a program and its arguments, "LOADER" standing for dynamicLoader()) in
/// \a process through the launcher with \a settings.
inline void startThroughLauncher(
    QProcess &process, const QStringList &settings, const QStringList &command)
{
    QStringList arguments = settings;
    arguments.append(QStringLiteral("--"));
    for (const QString &argument : command)
        arguments.append(argument == QStringLiteral("LOADER") ? dynamicLoader() : argument);
    process.start(QStringLiteral(TESSAMID_LAUNCHER), arguments);
}
#endif
#endif

} // namespace RealProgram
