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

// A system error number as GetLastError gives it; 0 stands for success.
using SystemError = std::uint32_t;

// The system error numbers the program names.
constexpr SystemError kErrorFileNotFound = 2;
constexpr SystemError kErrorPathNotFound = 3;
constexpr SystemError kErrorTooManyOpenFiles = 4;
constexpr SystemError kErrorAccessDenied = 5;
constexpr SystemError kErrorSharingViolation = 32;
constexpr SystemError kErrorFileExists = 80;
constexpr SystemError kErrorDiskFull = 112;

// The text for a system error number: 2, 3, 4 and 5 by name, any other as "I/O error N".
std::string IoErrorMessage(SystemError systemError);

[[noreturn]] void RaiseIoError(SystemError systemError);
