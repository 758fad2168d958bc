#pragma once

#include <QObject>

class QSocketNotifier;

namespace Platform {

/// Requests from outside to end the program: SIGTERM at logout, Ctrl+C's SIGINT and a closed
/// terminal's SIGHUP, caught as they arrive and handed to the event loop.
class EndRequests : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EndRequests)

public:
    /// Starts catching the signals, and lets them through where the parent blocked them. A
    /// hang-up or an interrupt the parent ignored stays ignored, as the user asked (nohup).
    /// Call it first thing in main(), before any window or thread exists: a signal that comes
    /// before the event loop runs waits for it.
    static void catchSignals();

    /// Emits requested() from the event loop for each signal caught; needs the application.
    explicit EndRequests(QObject *parent = nullptr);
    ~EndRequests() override;

Q_SIGNALS:
    void requested();

private:
    QSocketNotifier *m_notifier = nullptr;
};

} // namespace Platform
