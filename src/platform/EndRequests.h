#pragma once

#include <QObject>

class QSocketNotifier;

namespace Platform {

/// Requests from outside to end the program: the termination signals a desktop session sends
/// at logout (SIGTERM), a terminal's Ctrl+C (SIGINT) and a closed terminal (SIGHUP). Caught as
/// they arrive and handed to the event loop, where the program ends the way its own close
/// button ends it.
class EndRequests : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EndRequests)

public:
    /// Starts catching the signals. Call it first thing in main(), before any window exists: a
    /// signal that comes before the event loop runs waits for it.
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
