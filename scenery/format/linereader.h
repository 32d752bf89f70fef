#pragma once

#include <memory>
#include <string>

#include "base/stream.h"

// Splits a scenery configuration into lines as the renumbering does: a line ends at LF or CR LF,
// a CR anywhere else is dropped, a Ctrl-Z ends the input, and a last line without its end counts.
class LineReader {
public:
    explicit LineReader(ByteSource& source);

    // The next line, without its end, into `line`; false when the input is over.
    bool Next(std::string& line);

private:
    ByteSource& source_;
    std::unique_ptr<char[]> buffer_;
    size_t size_ = 0;
    size_t offset_ = 0;
    bool ended_ = false;
};
