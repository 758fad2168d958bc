#pragma once

// Another running copy of the program, for the suites that need two: the suite's own program,
// copied into a folder and started from there in the copy's part (isCopy()). The two talk
// through files in a folder of their own: the copy says it is ready, the suite tells it to end.

#include "FileTesting.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

namespace ProgramCopy {

// Set in the copy: the folder the two talk through.
inline constexpr char TalkVariable[] = "TESSAMID_COPY_TALK";

/// Whether this process is a copy a suite started.
inline bool isCopy()
{
    return qEnvironmentVariableIsSet(TalkVariable);
}

/// The name of a copy of the suite's program, as the system names programs.
inline QString copyName()
{
    const QString suffix = QFileInfo(QCoreApplication::applicationFilePath()).suffix();
    return suffix.isEmpty() ? QStringLiteral("tessamid-copy")
                            : QStringLiteral("tessamid-copy.") + suffix;
}

inline QString talkFile(const QString &name)
{
    return QDir(qEnvironmentVariable(TalkVariable)).filePath(name);
}

/// In the copy: tells the suite it is ready, with \a said for it to read (named in one step, so
/// that the suite never reads half of it).
inline bool sayReady(const QString &said)
{
    const QString part = talkFile(QStringLiteral("ready.part"));
    return FileTesting::writeFile(part, said.toUtf8())
        && QFile::rename(part, talkFile(QStringLiteral("ready")));
}

/// In the copy: whether the suite has told it to end.
inline bool toldToEnd()
{
    return QFileInfo::exists(talkFile(QStringLiteral("end")));
}

/// In the suite: a copy it started.
class RunningCopy
{
    Q_DISABLE_COPY_MOVE(RunningCopy)

public:
    RunningCopy() = default;

    /// Starts the program at \a program, with \a settings added to its environment, and waits
    /// until the copy says it is ready.
    bool start(const QString &program, const QProcessEnvironment &settings = {})
    {
        if (!m_talk.isValid())
            return false;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(settings);
        environment.insert(QString::fromLatin1(TalkVariable), m_talk.path());
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::ForwardedChannels);
        m_process.start(program, {});
        const auto ready
            = [this] { return QFileInfo::exists(m_talk.filePath(QStringLiteral("ready"))); };
        return m_process.waitForStarted(20000)
            && QTest::qWaitFor(
                [&] { return ready() || m_process.state() == QProcess::NotRunning; }, 60000)
            && ready();
    }

    /// What the copy said when it was ready.
    QString said() const
    {
        return QString::fromUtf8(FileTesting::fileBytes(m_talk.filePath(QStringLiteral("ready"))));
    }

    /// Tells the copy to end and returns its exit code; -1 when it does not end by itself.
    int end()
    {
        if (!FileTesting::writeFile(m_talk.filePath(QStringLiteral("end")), {})
            || !m_process.waitForFinished(30000) || m_process.exitStatus() != QProcess::NormalExit)
            return -1;
        return m_process.exitCode();
    }

private:
    QTemporaryDir m_talk;
    QProcess m_process;
};

} // namespace ProgramCopy
