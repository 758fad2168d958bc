#include "EndRequests.h"

#include <QSocketNotifier>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>
#endif

namespace Platform {

#ifdef Q_OS_UNIX

namespace {

// The two ends of a pipe: the signal handler writes a byte, the event loop reads it.
int signalPipe[2] = { -1, -1 };

extern "C" void onEndSignal(int)
{
    // Nothing but a write is safe here.
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
    errno = saved;
}

} // namespace

void EndRequests::catchSignals()
{
    if (signalPipe[0] >= 0 || ::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    struct sigaction action
    {
    };
    action.sa_handler = onEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigset_t caught;
    sigemptyset(&caught);
    for (const int signal : { SIGTERM, SIGINT, SIGHUP }) {
        // As shells do: a hang-up or an interrupt that the parent ignored (nohup, a script's
        // background job) stays ignored. SIGTERM, the logout's, always ends the program.
        struct sigaction inherited
        {
        };
        if (signal != SIGTERM && ::sigaction(signal, nullptr, &inherited) == 0
            && inherited.sa_handler == SIG_IGN)
            continue;
        ::sigaction(signal, &action, nullptr);
        sigaddset(&caught, signal);
    }
    // The parent's signal mask comes through exec: one that blocks them would hold every end
    // back until the desktop kills the program. Threads started from now on take this mask.
    ::pthread_sigmask(SIG_UNBLOCK, &caught, nullptr);
}

EndRequests::EndRequests(QObject *parent)
    : QObject(parent)
{
    if (signalPipe[0] < 0)
        return;
    m_notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        char bytes[16];
        while (::read(signalPipe[0], bytes, sizeof bytes) > 0) { }
        Q_EMIT requested();
    });
}

#else // No such signals reach a Windows program with a window; its session ends through Qt.

void EndRequests::catchSignals()
{ }

EndRequests::EndRequests(QObject *parent)
    : QObject(parent)
{ }

#endif

EndRequests::~EndRequests() = default;

} // namespace Platform
