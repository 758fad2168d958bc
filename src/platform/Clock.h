#pragma once

#include <QDateTime>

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

} // namespace Platform
