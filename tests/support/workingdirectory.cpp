#include "support/workingdirectory.h"

#include <stdexcept>

#include "base/widetext.h"

WorkingDirectoryGuard::WorkingDirectoryGuard(FileSystem& files, const std::wstring& folder)
    : files_(files), saved_(WorkingDirectory(files)) {
    if (!folder.empty() && files_.SetWorkingDirectory(folder) != 0)
        throw std::runtime_error("cannot make " + ToUtf8(folder) + " the working directory");
}

WorkingDirectoryGuard::~WorkingDirectoryGuard() {
    files_.SetWorkingDirectory(saved_);
}
