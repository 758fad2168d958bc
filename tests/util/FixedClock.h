#pragma once

#include "Clock.h"

/// A clock that shows whatever local time the test sets.
class FixedClock final : public Platform::Clock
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
