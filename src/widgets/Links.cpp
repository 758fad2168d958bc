#include "Links.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QPointer>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTimer>

#include <utility>

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;
#endif

using namespace Qt::Literals::StringLiterals;

namespace Widgets {

namespace {

// Milliseconds on a clock that only goes forward.
qint64 now()
{
    static const QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return clock.elapsed();
}

// The failures of the links opened for each context. The box for a link that nothing took may
// run an event loop of its own, in which the openers of earlier clicks go on failing: those
// join it, and so do those that fail after it was answered, as the user has had the address
// since. A click after that gets a box again.
struct Reported
{
    bool showing = false;
    qint64 answered = -1; // when the last failure was answered
};

QHash<const QObject *, QHash<QString, Reported>> &reportedFor()
{
    static QHash<const QObject *, QHash<QString, Reported>> reported;
    return reported;
}

void reportFailure(
    QObject *context, const QUrl &url, qint64 clicked, const std::function<void()> &failed)
{
    if (!context)
        return;
    if (!reportedFor().contains(context))
        QObject::connect(
            context, &QObject::destroyed, [context] { reportedFor().remove(context); });
    const QString link = url.toString();
    Reported &reported = reportedFor()[context][link];
    if (reported.showing || clicked < reported.answered)
        return;
    reported.showing = true;
    const QPointer<QObject> alive(context);
    const auto answered = qScopeGuard([&] {
        if (alive)
            reportedFor()[context][link] = Reported { false, now() };
    });
    failed();
}

} // namespace

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)

namespace {

// How long an opener has to say that it found nothing to open the link with. xdg-open answers
// at once when it finds no program; one that is still running later has started a browser.
constexpr int HandOverMilliseconds = 5000;
constexpr int WatchMilliseconds = 50;
// After the hand-over the opener is only reaped when it ends, so that it leaves no zombie.
constexpr int ReapMilliseconds = 2000;

class OpenerWatch : public QObject
{
public:
    OpenerWatch(pid_t opener, const QUrl &url, qint64 clicked, QObject *context,
        std::function<void()> failed)
        : QObject(QCoreApplication::instance())
        , m_opener(opener)
        , m_url(url)
        , m_clicked(clicked)
        , m_context(context)
        , m_failed(std::move(failed))
    {
        m_age.start();
        m_timer.callOnTimeout(this, &OpenerWatch::check);
        m_timer.start(WatchMilliseconds);
    }

private:
    void check()
    {
        int status = 0;
        const pid_t ended = ::waitpid(m_opener, &status, WNOHANG);
        if (ended == 0) {
            if (m_failed && m_age.elapsed() >= HandOverMilliseconds) {
                m_failed = nullptr;
                m_timer.setInterval(ReapMilliseconds);
            }
            return;
        }
        const bool opened = ended == m_opener && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        const std::function<void()> failed = std::exchange(m_failed, nullptr);
        m_timer.stop();
        deleteLater();
        if (!opened && failed)
            reportFailure(m_context, m_url, m_clicked, failed);
    }

    pid_t m_opener;
    QUrl m_url;
    qint64 m_clicked;
    QPointer<QObject> m_context;
    std::function<void()> m_failed;
    QElapsedTimer m_age;
    QTimer m_timer;
};

// Starts xdg-open with \a url as its one argument, in a session of its own, so that neither a
// terminal's hang-up nor the program's end reaches it or the browser it starts.
pid_t startOpener(const QString &opener, const QUrl &url)
{
    const QByteArray program = QFile::encodeName(opener);
    const QByteArray link = url.toEncoded();
    char *const arguments[]
        = { const_cast<char *>("xdg-open"), const_cast<char *>(link.constData()), nullptr };

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    if (posix_spawn_file_actions_init(&actions) != 0)
        return -1;
    if (posix_spawnattr_init(&attributes) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return -1;
    }
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (const int signal : { SIGPIPE, SIGCHLD, SIGTERM, SIGINT, SIGHUP })
        sigaddset(&defaults, signal);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
#ifdef POSIX_SPAWN_SETSID
    flags |= POSIX_SPAWN_SETSID;
#else
    flags |= POSIX_SPAWN_SETPGROUP;
#endif
    posix_spawnattr_setflags(&attributes, flags);

    pid_t started = -1;
    if (posix_spawn(&started, program.constData(), &actions, &attributes, arguments, environ) != 0)
        started = -1;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return started;
}

} // namespace

void openLink(const QUrl &url, QObject *context, std::function<void()> failed)
{
    const qint64 clicked = now();
    const QString opener = QStandardPaths::findExecutable(u"xdg-open"_s);
    if (opener.isEmpty()) {
        // Without xdg-utils Qt looks for a browser itself. It says only whether the browser
        // could be started, and starts it detached: its answer never reaches the program.
        if (!QDesktopServices::openUrl(url))
            reportFailure(context, url, clicked, failed);
        return;
    }
    const pid_t started = startOpener(opener, url);
    if (started < 0) {
        reportFailure(context, url, clicked, failed);
        return;
    }
    new OpenerWatch(started, url, clicked, context, std::move(failed));
}

#else

void openLink(const QUrl &url, QObject *context, std::function<void()> failed)
{
    // The shell answers at once whether a program took the link.
    const qint64 clicked = now();
    if (!QDesktopServices::openUrl(url))
        reportFailure(context, url, clicked, failed);
}

#endif

} // namespace Widgets
