/*
 * Answers Now() from a replaceable clock if one is set, otherwise from the system's local time.
 * Overrides nest like a stack through one function-local static, so they must be destroyed in
 * reverse order of creation.
 */
#include "TSysTime.h"

#include "FormatSettings.h"

#include <QDateTime>

namespace {

std::function<double()>& overridingClock()
{
    static std::function<double()> clock;
    return clock;
}

} // namespace

double Now()
{
    if (const auto& clock = overridingClock())
        return clock();
    // Read once, so date and time can't fall on different sides of midnight.
    const QDateTime now = QDateTime::currentDateTime();
    const QDate date = now.date();
    const QTime time = now.time();
    return vdb::encodeDateTime(date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second(),
                               time.msec());
}

TLocalClockOverride::TLocalClockOverride(std::function<double()> clock)
    : previous_(std::exchange(overridingClock(), std::move(clock)))
{
}

TLocalClockOverride::~TLocalClockOverride()
{
    overridingClock() = std::move(previous_);
}
