#pragma once

#include <string>

// Where the console program writes: results to one stream, errors to the other.
class Console {
public:
    virtual ~Console() = default;
    // One line of results; the line end is added.
    virtual void Out(const std::wstring& line) = 0;
    // One line of an error report; the line end is added.
    virtual void Err(const std::wstring& line) = 0;
};

// The process's standard output and error: the wide console API on a console, UTF-8 without a
// byte-order mark when redirected to a file or a pipe.
Console& SystemConsole();
