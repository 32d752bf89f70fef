#include "base/error.h"

std::string IoErrorMessage(std::uint32_t systemError) {
    switch (systemError) {
    case kErrorFileNotFound:
        return "File not found";
    case kErrorPathNotFound:
        return "Invalid filename";
    case kErrorTooManyOpenFiles:
        return "Too many open files";
    case kErrorAccessDenied:
        return "File access denied";
    default:
        return "I/O error " + std::to_string(systemError);
    }
}

void RaiseIoError(std::uint32_t systemError) {
    throw Error(IoErrorMessage(systemError));
}
