#pragma once

// A folder whose file system can be filled up, as a user's disk fills: on the small file system
// the suite's runner made (tests/util/with-small-disk.sh mounts a tmpfs when it may, as root),
// or, where there is none, on Linux an ordinary folder where "full" means that no file may grow:
// the file-size limit (RLIMIT_FSIZE), whose writes fail as a full disk's do (EFBIG for ENOSPC).

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#include <sys/types.h>
#endif

class SmallDisk
{
    Q_DISABLE_COPY_MOVE(SmallDisk)

public:
    SmallDisk()
    {
        const QString disk = qEnvironmentVariable("TESSAMID_SMALL_DISK");
        m_folder = disk.isEmpty()
            ? std::make_unique<QTemporaryDir>()
            : std::make_unique<QTemporaryDir>(disk + QStringLiteral("/XXXXXX"));
        m_ofItsOwn = !disk.isEmpty();
    }
    ~SmallDisk() { unfill(); }

    /// Whether it can be filled up here; otherwise whyNot() says what is missing.
    bool isValid() const
    {
#ifdef Q_OS_UNIX
        return m_folder->isValid();
#else
        return m_ofItsOwn && m_folder->isValid();
#endif
    }
    static QString whyNot()
    {
        return QStringLiteral("needs a small file system of its own, which "
                              "tests/util/with-small-disk.sh mounts when it runs as root");
    }

    /// The folder, empty at first.
    QString path() const
    {
        return m_folder->path();
    }

    /// What the suites' launcher sets for a program that is to meet the full disk: under the
    /// file-size limit, SIGXFSZ ignored, so that a write past it fails instead of ending it.
    QStringList launcherSettings() const
    {
        return m_ofItsOwn ? QStringList() : QStringList { QStringLiteral("--ignore=XFSZ") };
    }

    /// Fills it: from now on no file on it grows. With the file-size limit, for the process
    /// \a pid (0: this one), which then ignores SIGXFSZ.
    [[nodiscard]] bool fill([[maybe_unused]] qint64 pid = 0)
    {
        if (m_ofItsOwn) {
            QFile filler(fillerPath());
            if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
                return false;
            // In ever smaller pieces, down to the last byte that fits.
            for (qsizetype piece = 1 << 20; piece > 0; piece /= 16) {
                const QByteArray bytes(piece, 'f');
                while (filler.write(bytes) == piece) { }
            }
            return filler.size() > 0;
        }
#ifdef Q_OS_UNIX
        m_limited = pid_t(pid);
        if (pid == 0)
            m_savedSignal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit {};
        if (::prlimit(m_limited, RLIMIT_FSIZE, nullptr, &limit) != 0)
            return false;
        m_saved = limit;
        limit.rlim_cur = 0;
        m_filled = ::prlimit(m_limited, RLIMIT_FSIZE, &limit, nullptr) == 0;
        return m_filled;
#else
        return false;
#endif
    }

    /// Makes room again.
    void unfill()
    {
        if (m_ofItsOwn) {
            QFile::remove(fillerPath());
            return;
        }
#ifdef Q_OS_UNIX
        if (m_filled)
            ::prlimit(m_limited, RLIMIT_FSIZE, &m_saved, nullptr);
        if (m_filled && m_limited == 0)
            std::signal(SIGXFSZ, m_savedSignal);
        m_filled = false;
#endif
    }

private:
    QString fillerPath() const
    {
        // Beside the folder, on the same disk.
        return m_folder->path() + QStringLiteral(".filler");
    }

    std::unique_ptr<QTemporaryDir> m_folder;
    bool m_ofItsOwn = false;
#ifdef Q_OS_UNIX
    bool m_filled = false;
    pid_t m_limited = 0;
    rlimit m_saved {};
    void (*m_savedSignal)(int) = SIG_DFL;
#endif
};
