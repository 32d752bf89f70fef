#pragma once

#include <cstdint>
#include <string>

class FileSystem;

// The last-write time of the file at `path`, read through `files`; raises Error when it cannot.
std::uint64_t LastWriteTime(FileSystem& files, const std::wstring& path);
// Gives the file at `path` the last-write time `time`; raises Error when it cannot.
void SetLastWriteTime(FileSystem& files, const std::wstring& path, std::uint64_t time);

// 2023-05-17, hh:mm:13.5 UTC: an odd second with a fraction, which a DOS time cuts to 12 s.
inline constexpr std::uint64_t kOddSecondTime = 133'283'742'735'000'000ULL;
