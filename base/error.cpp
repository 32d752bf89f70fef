#include "base/error.h"

std::string IoErrorMessage(SystemError systemError) {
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

void RaiseIoError(SystemError systemError) {
    throw Error(IoErrorMessage(systemError));
}
