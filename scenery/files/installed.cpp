#include "scenery/files/installed.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "base/error.h"
#include "base/fileops.h"
#include "scenery/files/scenerytext.h"
#include "scenery/format/renumber.h"

namespace {

constexpr size_t kBlockSize = 64 * 1024;

// Compares what the renumbering writes with the bytes of an open file. After the first byte that
// differs it reads no more and wants no more, which stops the renumbering.
class ComparingSink : public ByteSink {
public:
    explicit ComparingSink(ByteSource& expected)
        : expected_(expected), buffer_(new char[kBlockSize]) {}

    void Write(const char* data, size_t size) override {
        while (size > 0 && same_) {
            if (offset_ == size_ && !Refill()) {
                same_ = false; // the configuration is shorter
                break;
            }
            const size_t chunk = std::min(size, size_ - offset_);
            same_ = std::memcmp(data, buffer_.get() + offset_, chunk) == 0;
            offset_ += chunk;
            data += chunk;
            size -= chunk;
        }
    }
    bool WantsMore() const override { return same_; }

    // True when every byte written matched and the configuration has no bytes left over.
    bool Matches() { return same_ && offset_ == size_ && !Refill(); }

private:
    bool Refill() {
        size_ = expected_.Read(buffer_.get(), kBlockSize);
        offset_ = 0;
        return size_ != 0;
    }

    ByteSource& expected_;
    std::unique_ptr<char[]> buffer_;
    size_t size_ = 0;
    size_t offset_ = 0;
    bool same_ = true;
};

} // namespace

bool IsInstalledLibrary(FileSystem& files, const std::wstring& configPath,
                        const std::wstring& libraryPath) {
    OpenFile config(files);
    if (config.OpenForReading(configPath) != 0)
        return false;
    FileSource configBytes(files, config.Handle());
    ComparingSink compare(configBytes);
    try {
        SceneryTextFile library(files, libraryPath);
        // A library that cannot be read as ANSI text is installed as no library.
        if (!DescribeUnreadableText(library.Form(), L"").empty())
            return false;
        RenumberAreas(library.Text(), compare);
        return compare.Matches();
    } catch (const Error&) {
        return false;
    }
}
