#include "base/clock.h"

#include <windows.h>

std::uint64_t LocalTimeNow() {
    SYSTEMTIME local;
    GetLocalTime(&local);
    FILETIME time;
    // Converts the fields as they are: the result counts local time, not UTC.
    if (!SystemTimeToFileTime(&local, &time))
        return 0;
    return (std::uint64_t{time.dwHighDateTime} << 32) | time.dwLowDateTime;
}
