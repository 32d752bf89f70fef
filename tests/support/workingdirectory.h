#pragma once

#include <string>

#include "base/filesystem.h"

// Keeps a test's changes of the working directory to the test: puts back at the end of the scope
// the working directory it found, after moving to `folder` when one is given.
class WorkingDirectoryGuard {
public:
    explicit WorkingDirectoryGuard(FileSystem& files, const std::wstring& folder = {});
    WorkingDirectoryGuard(const WorkingDirectoryGuard&) = delete;
    WorkingDirectoryGuard& operator=(const WorkingDirectoryGuard&) = delete;
    ~WorkingDirectoryGuard();

private:
    FileSystem& files_;
    std::wstring saved_;
};
