#include "scenery/format/linereader.h"

#include <cstring>

#include "scenery/format/linerule.h"

namespace {

constexpr size_t kBlockSize = 64 * 1024;

// The first `byte` in [begin, end), or `end`.
const char* FindByte(const char* begin, const char* end, char byte) {
    const void* found = std::memchr(begin, byte, static_cast<size_t>(end - begin));
    return found ? static_cast<const char*>(found) : end;
}

} // namespace

LineReader::LineReader(ByteSource& source) : source_(source), buffer_(new char[kBlockSize]) {}

bool LineReader::Next(std::string& line) {
    line.clear();
    while (!ended_) {
        if (offset_ == size_) {
            size_ = source_.Read(buffer_.get(), kBlockSize);
            offset_ = 0;
            if (size_ == 0) {
                ended_ = true;
                break;
            }
        }
        // The line's bytes up to its LF or a Ctrl-Z, whichever comes first, taken in runs
        // between CRs: before LF a CR is part of the line end, anywhere else it is dropped.
        const char* begin = buffer_.get() + offset_;
        const char* end = buffer_.get() + size_;
        const char* lineEnd = FindByte(begin, end, '\n');
        const char* stop = FindByte(begin, lineEnd, kCtrlZ);
        for (const char* run = begin; run < stop;) {
            const char* cr = FindByte(run, stop, '\r');
            line.append(run, cr);
            run = cr + 1;
        }
        offset_ = static_cast<size_t>(stop - buffer_.get());
        if (stop != lineEnd) {
            ended_ = true; // a Ctrl-Z ends the input
            break;
        }
        if (lineEnd != end) {
            ++offset_;
            return true;
        }
    }
    // The unended last line; a line end or a Ctrl-Z at a line's start adds none.
    return !line.empty();
}
