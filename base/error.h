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
constexpr SystemError kErrorHandleDiskFull = 39;
constexpr SystemError kErrorFileExists = 80;
constexpr SystemError kErrorDiskFull = 112;
constexpr SystemError kErrorDirectoryNotEmpty = 145;
constexpr SystemError kErrorAlreadyExists = 183;

// An Error raised for a failed file call whose message does not say which file it was about yet,
// with the system error number, so that a caller that knows the file can say so.
class IoError : public Error {
public:
    IoError(const std::string& message, SystemError systemError)
        : Error(message), systemError_(systemError) {}
    SystemError Number() const { return systemError_; }

private:
    SystemError systemError_;
};

// The text for a system error number: 2, 3, 4 and 5 by name, any other as "I/O error N". The
// window's words, which it always had.
std::string IoErrorMessage(SystemError systemError);

// IoErrorMessage followed by what happened where the number alone would not tell a player: "I/O
// error 112: the disk is full; free some space on it, then try again". The console program's and
// the editor's words for an error that names no file.
std::string IoErrorText(SystemError systemError);

// Raises IoError with the text of `systemError`.
[[noreturn]] void RaiseIoError(SystemError systemError);

// "`doing`: <the text of systemError>", followed for the errors players meet most by what to do:
// "Cannot replace C:\FS9\scenery.cfg: I/O error 32: another program has it open; close ...", and
// by what happened for a full disk (IoErrorText).
std::string FileErrorMessage(const std::string& doing, SystemError systemError);

// An Error that names its file, with FileErrorMessage's text, keeping what was being done and the
// system error number, so that a front end that can tell more (which program holds the file) can
// say it.
class FileError : public Error {
public:
    FileError(const std::string& doing, SystemError systemError);
    const std::string& Doing() const { return doing_; }
    SystemError Number() const { return systemError_; }

private:
    std::string doing_;
    SystemError systemError_;
};

// Raises FileError: it names its file already.
[[noreturn]] void RaiseFileError(const std::string& doing, SystemError systemError);

// Whether `systemError` may mean that another program holds the file open.
bool MayBeHeldOpen(SystemError systemError);

// FileErrorMessage for a file that the program `holder` holds open ("another program" when
// empty): "Cannot replace C:\FS9\scenery.cfg: I/O error 32: Microsoft Flight Simulator has it
// open; close it, then try again". Other errors as FileErrorMessage has them.
std::string HeldFileMessage(const std::string& doing, SystemError systemError,
                            const std::string& holder);
