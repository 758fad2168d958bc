#include "InheritedSignals.h"

#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <csignal>
#endif

namespace Platform {

void resetInheritedSignals()
{
#ifdef Q_OS_UNIX
    struct sigaction action
    {
    };
    sigemptyset(&action.sa_mask);
    // Its children reported to it again, their exit status kept until it asks.
    action.sa_handler = SIG_DFL;
    ::sigaction(SIGCHLD, &action, nullptr);
    // A write to a closed pipe fails with EPIPE instead: a window program's output is a log at
    // most, and nothing it writes there is worth ending for.
    action.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &action, nullptr);
#endif
    // A Windows program inherits no signal dispositions.
}

} // namespace Platform
