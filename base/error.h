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

// The text for a system error number: 2, 3, 4 and 5 by name, any other as "I/O error N".
std::string IoErrorMessage(std::uint32_t systemError);

[[noreturn]] void RaiseIoError(std::uint32_t systemError);
