#pragma once

#include <functional>

// The computer's local date and time as the platform's date-time value
// (days since 30 December 1899, the fraction being the time of day).
double Now();

// Test seam: while one lives, Now() answers with its clock (the latest one
// wins; the one before comes back when it goes).
class TLocalClockOverride {
public:
    explicit TLocalClockOverride(std::function<double()> clock);
    ~TLocalClockOverride();
    TLocalClockOverride(const TLocalClockOverride&) = delete;
    TLocalClockOverride& operator=(const TLocalClockOverride&) = delete;

private:
    std::function<double()> previous_;
};
