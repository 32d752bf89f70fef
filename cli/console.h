#pragma once

#include <string>

// What the console is to this process, as far as waiting for a key before its window closes goes.
struct ConsoleFacts {
    // The processes attached to the console, this one included; 0 without a console.
    unsigned processes = 0;
    // The console shows a window; one made without, or Wine's in a Unix terminal, shows none.
    bool window = false;
    // Standard input reads keys from that console, not from a file, a pipe or nothing.
    bool keysToRead = false;
};

// Whether the program waits for a key before it ends, so that its message can be read: after an
// error (exit code 2 or more) in a console window of its own, as a shortcut or Explorer opens one,
// where it is the only process. A prompt's or a script's console is shared, and input from a file
// or a pipe has no key to wait for: they never wait.
inline bool WaitsForKeyAtEnd(const ConsoleFacts& facts, int exitCode) {
    return exitCode >= 2 && facts.processes == 1 && facts.window && facts.keysToRead;
}

// Where the console program writes: results to one stream, errors to the other.
class Console {
public:
    virtual ~Console() = default;
    // One line of results; the line end is added.
    virtual void Out(const std::wstring& line) = 0;
    // One line of an error report; the line end is added.
    virtual void Err(const std::wstring& line) = 0;
    // Shows `text` on the error stream in place of the progress line shown before, when that
    // stream is a console; empty text clears the line. Nothing at all when it is redirected.
    virtual void Progress(const std::wstring& /*text*/) {}
    // What the console is; by default no console at all.
    virtual ConsoleFacts Facts() { return {}; }
    // Waits until a key is pressed in the console; keys pressed before do not count.
    virtual void WaitForKey() {}
};

// The process's standard output and error: the wide console API on a console, UTF-8 without a
// byte-order mark when redirected to a file or a pipe.
Console& SystemConsole();
