#pragma once

#include <cstdint>

// The local date and time now, as the wall clock shows it, counted as a FILETIME counts: 100 ns
// units since 1601. Windows only; the portable code is handed the time it needs.
std::uint64_t LocalTimeNow();
