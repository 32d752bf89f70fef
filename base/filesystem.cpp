#include "base/filesystem.h"

namespace {

constexpr std::uint64_t kTicksPerSecond = 10'000'000;
constexpr std::uint64_t kTicksPerDay = 86'400 * kTicksPerSecond;
// 1980-01-01 and 2108-01-01, the ends of the DOS years, in days since 1601-01-01.
constexpr std::uint64_t kDosFirstDay = 138'426;
constexpr std::uint64_t kDosEndDay = kDosFirstDay + 128 * 365 + 31;

} // namespace

bool IsDirectory(FileSystem& files, const std::wstring& path) {
    std::uint32_t attributes = 0;
    return files.GetAttributes(path, attributes) == 0 && (attributes & kAttributeDirectory) != 0;
}

std::wstring WorkingDirectory(FileSystem& files) {
    std::wstring folder;
    if (files.GetWorkingDirectory(folder) != 0)
        folder.clear();
    return folder;
}

std::wstring FullPath(FileSystem& files, const std::wstring& path) {
    std::wstring full;
    return path.empty() || files.GetFullPath(path, full) != 0 ? path : full;
}

std::uint64_t ToDosTimeResolution(std::uint64_t time) {
    // DOS kept local time, but every time zone is whole minutes off UTC, so cutting the UTC time
    // to even seconds cuts the local time alike. Only the range is checked in UTC.
    if (time < kDosFirstDay * kTicksPerDay || time >= kDosEndDay * kTicksPerDay)
        return time;
    return time - time % (2 * kTicksPerSecond);
}
