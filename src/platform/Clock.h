#pragma once

#include <QDateTime>

#include <utility>

namespace Platform {

/// Source of the local wall-clock time. The window asks it once per tick; tests hand the
/// window a clock they can set.
class Clock
{
public:
    virtual ~Clock() = default;

    /// The current local date and time.
    virtual QDateTime localNow() const = 0;
};

/// The computer's own clock, in the time zone that is in force at the moment of the call.
class SystemClock final : public Clock
{
public:
    QDateTime localNow() const override;

    /// The clock every window uses unless told otherwise.
    static const SystemClock &instance();
};

/// A clock that shows whatever local time it is set to: for tests, and for tools that show the
/// window at a chosen moment.
class FixedClock final : public Clock
{
public:
    explicit FixedClock(QDateTime now = {})
        : m_now(std::move(now))
    { }

    QDateTime localNow() const override { return m_now; }
    void set(const QDateTime &now) { m_now = now; }

private:
    QDateTime m_now;
};

} // namespace Platform
