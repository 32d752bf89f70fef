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

std::string IoErrorText(SystemError systemError) {
    std::string message = IoErrorMessage(systemError);
    if (systemError == kErrorDiskFull || systemError == kErrorHandleDiskFull)
        message += ": the disk is full; free some space on it, then try again";
    return message;
}

void RaiseIoError(SystemError systemError) {
    throw IoError(IoErrorMessage(systemError), systemError);
}

std::string FileErrorMessage(const std::string& doing, SystemError systemError) {
    std::string message = doing + ": " + IoErrorText(systemError);
    switch (systemError) {
    case kErrorAccessDenied:
        // Windows refuses to replace a file that another program holds open even when that
        // program lets others delete it: then error 5 comes where error 32 would be expected.
        return message + ": it is read-only, another program has it open, or your account may not "
                         "change files in its folder";
    case kErrorSharingViolation:
        return message + ": another program has it open; close the simulator or the editor";
    default:
        return message;
    }
}

FileError::FileError(const std::string& doing, SystemError systemError)
    : Error(FileErrorMessage(doing, systemError)), doing_(doing), systemError_(systemError) {}

void RaiseFileError(const std::string& doing, SystemError systemError) {
    throw FileError(doing, systemError);
}

bool MayBeHeldOpen(SystemError systemError) {
    return systemError == kErrorSharingViolation || systemError == kErrorAccessDenied;
}

std::string HeldFileMessage(const std::string& doing, SystemError systemError,
                            const std::string& holder) {
    if (systemError == kErrorSharingViolation ||
        (systemError == kErrorAccessDenied && !holder.empty()))
        return doing + ": " + IoErrorMessage(systemError) + ": " +
               (holder.empty() ? std::string("another program") : holder) +
               " has it open; close it, then try again";
    return FileErrorMessage(doing, systemError);
}
