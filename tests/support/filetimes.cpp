#include "support/filetimes.h"

#include "base/error.h"
#include "base/filesystem.h"

namespace {

void Check(SystemError error) {
    if (error != 0)
        RaiseIoError(error);
}

} // namespace

std::uint64_t LastWriteTime(FileSystem& files, const std::wstring& path) {
    FileHandle file = nullptr;
    Check(files.OpenForReading(path, file));
    std::uint64_t time = 0;
    const SystemError error = files.GetLastWriteTime(file, time);
    files.Close(file);
    Check(error);
    return time;
}

void SetLastWriteTime(FileSystem& files, const std::wstring& path, std::uint64_t time) {
    FileHandle file = nullptr;
    Check(files.OpenForReplacing(path, file));
    const SystemError error = files.SetLastWriteTime(file, time);
    files.Close(file);
    Check(error);
}
