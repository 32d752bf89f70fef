#include "scenery/linereader.h"

#include "scenery/linerule.h"

namespace {

constexpr size_t kBlockSize = 64 * 1024;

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
        const char c = buffer_[offset_++];
        if (c == '\n')
            return true;
        if (c == kCtrlZ) {
            ended_ = true;
            break;
        }
        // Before LF a CR is part of the line end, anywhere else it is dropped: never kept.
        if (c != '\r')
            line += c;
    }
    // The unended last line; a line end or a Ctrl-Z at a line's start adds none.
    return !line.empty();
}
