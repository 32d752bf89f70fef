#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

// The one error type of the program: a message for the user, UTF-8 encoded. Only the window's
// message dispatch and the console program's main catch it.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The system error numbers the program names, as GetLastError gives them.
constexpr std::uint32_t kErrorFileNotFound = 2;
constexpr std::uint32_t kErrorPathNotFound = 3;
constexpr std::uint32_t kErrorTooManyOpenFiles = 4;
constexpr std::uint32_t kErrorAccessDenied = 5;
constexpr std::uint32_t kErrorSharingViolation = 32;
constexpr std::uint32_t kErrorFileExists = 80;
constexpr std::uint32_t kErrorDiskFull = 112;

// An Error raised for a failed file call whose message does not say which file it was about yet,
// with the system error number, so that a caller that knows the file can say so.
class IoError : public Error {
public:
    IoError(const std::string& message, std::uint32_t systemError)
        : Error(message), systemError_(systemError) {}
    std::uint32_t systemError() const { return systemError_; }

private:
    std::uint32_t systemError_;
};

// The text for a system error number: 2, 3, 4 and 5 by name, any other as "I/O error N".
std::string IoErrorMessage(std::uint32_t systemError);

// Raises IoError with the text of `systemError`.
[[noreturn]] void RaiseIoError(std::uint32_t systemError);

// "`doing`: <the text of systemError>", followed for the errors players meet most by what to do:
// "Cannot replace C:\FS9\scenery.cfg: I/O error 32: another program has it open; close ...".
std::string FileErrorMessage(const std::string& doing, std::uint32_t systemError);

// Raises Error with FileErrorMessage(doing, systemError): it names its file already.
[[noreturn]] void RaiseFileError(const std::string& doing, std::uint32_t systemError);
