#include "scenery/format/decoding.h"

#include <algorithm>
#include <cstring>
#include <cwchar>

namespace {

constexpr std::size_t kBlockSize = 64 * 1024;
constexpr unsigned char kMark[] = {0xEF, 0xBB, 0xBF};

// The characters of code page 1252's bytes 0x80 to 0x9F. Its five unassigned bytes stand for the
// control characters of their own value, as Windows converts them both ways.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char32_t CharacterOfAnsi(unsigned char byte) {
    return byte >= 0x80 && byte < 0xA0 ? char32_t(kHighControls[byte - 0x80]) : char32_t(byte);
}

// The length of the UTF-8 sequence that `lead` begins, and the range its second byte must be in
// (RFC 3629: no overlong forms, no surrogates, nothing past U+10FFFF); 0 for no lead byte.
int SequenceLength(unsigned char lead, unsigned char& low, unsigned char& high) {
    low = 0x80;
    high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF) {
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
        return 4;
    }
    return 0;
}

char32_t LeadBits(unsigned char lead, int length) {
    return char32_t(lead & (length == 2 ? 0x1F : length == 3 ? 0x0F : 0x07));
}

// Turns the UTF-8 bytes [in, in + size) into ANSI at `out`, which may be `in` itself, as the
// output is never longer. A sequence cut by the end is left for the next call unless `ended`;
// returns the bytes written, and `used` the bytes taken. A byte that begins no well-formed
// sequence is kept as it is.
std::size_t Decode(const unsigned char* in, std::size_t size, bool ended, char* out,
                   std::size_t& used) {
    std::size_t written = 0, i = 0;
    while (i < size) {
        const unsigned char lead = in[i];
        if (lead < 0x80) {
            out[written++] = char(lead);
            ++i;
            continue;
        }
        unsigned char low, high;
        const int length = SequenceLength(lead, low, high);
        if (length > 0 && i + std::size_t(length) > size && !ended)
            break; // the rest comes with the next block
        bool wellFormed = length > 0 && i + std::size_t(length) <= size;
        char32_t character = LeadBits(lead, length);
        for (int k = 1; wellFormed && k < length; ++k) {
            const unsigned char next = in[i + std::size_t(k)];
            wellFormed = next >= (k == 1 ? low : 0x80) && next <= (k == 1 ? high : 0xBF);
            character = character << 6 | char32_t(next & 0x3F);
        }
        if (!wellFormed) {
            out[written++] = char(lead);
            ++i;
            continue;
        }
        const int byte = AnsiByteOf(character);
        out[written++] = byte < 0 ? '?' : char(byte);
        i += std::size_t(length);
    }
    used = i;
    return written;
}

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

std::wstring CharacterText(char32_t c) {
    if (c < 0x10000)
        return std::wstring(1, wchar_t(c));
    if constexpr (sizeof(wchar_t) == 2) {
        const char32_t rest = c - 0x10000;
        return {wchar_t(0xD800 + (rest >> 10)), wchar_t(0xDC00 + (rest & 0x3FF))};
    } else {
        return std::wstring(1, wchar_t(c));
    }
}

} // namespace

int AnsiByteOf(char32_t character) {
    if (character < 0x80 || (character >= 0xA0 && character <= 0xFF))
        return int(character);
    for (int i = 0; i < 32; ++i)
        if (char32_t(kHighControls[i]) == character)
            return 0x80 + i;
    return -1;
}

std::uint64_t TextSurvey::LineAt(const char* data, std::size_t at) const {
    return linesBefore_ + std::uint64_t(std::count(data, data + at, '\n')) + 1;
}

void TextSurvey::Take(const char* data, std::size_t size) {
    for (std::size_t i = 0; size_ + i < 3 && i < size; ++i)
        start_[size_ + i] = static_cast<unsigned char>(data[i]);
    // Once a file is no UTF-8, nothing more is asked of its bytes but their count.
    for (std::size_t i = 0; i < size && valid_; ++i) {
        const auto c = static_cast<unsigned char>(data[i]);
        if (needed_ > 0) {
            if (c >= low_ && c <= high_) {
                codePoint_ = codePoint_ << 6 | char32_t(c & 0x3F);
                low_ = 0x80;
                high_ = 0xBF;
                if (--needed_ == 0) {
                    beyondAscii_ = true;
                    const bool mark = codePoint_ == 0xFEFF && size_ + i == 2;
                    if (!mark && unconvertible_ == 0 && AnsiByteOf(codePoint_) < 0) {
                        unconvertible_ = codePoint_;
                        unconvertibleLine_ = LineAt(data, i);
                    }
                }
                continue;
            }
            needed_ = 0;
            valid_ = false;
            malformedLine_ = LineAt(data, i);
            break;
        }
        if (c < 0x80)
            continue;
        const int length = SequenceLength(c, low_, high_);
        if (length == 0) {
            valid_ = false;
            malformedLine_ = LineAt(data, i);
            break;
        }
        codePoint_ = LeadBits(c, length);
        needed_ = length - 1;
    }
    linesBefore_ += std::uint64_t(std::count(data, data + size, '\n'));
    size_ += size;
}

TextForm TextSurvey::Finish() const {
    TextForm form;
    form.utf8Mark = size_ >= 3 && std::memcmp(start_, kMark, 3) == 0;
    const bool wellFormed = valid_ && needed_ == 0;
    form.utf8 = form.utf8Mark || (wellFormed && beyondAscii_);
    if (form.utf8 && wellFormed) {
        form.unconvertible = unconvertible_;
        form.unconvertibleLine = unconvertibleLine_;
    }
    if (form.utf8Mark && !wellFormed)
        form.malformedLine = valid_ ? linesBefore_ + 1 : malformedLine_; // else cut at the end
    return form;
}

TextForm SurveyText(std::string_view bytes) {
    TextSurvey survey;
    survey.Take(bytes.data(), bytes.size());
    return survey.Finish();
}

std::wstring DescribeUnreadableText(const TextForm& form, std::wstring_view name) {
    const std::wstring file(name);
    if (form.malformedLine != 0)
        return file + L" starts with a UTF-8 byte-order mark, but line " +
               std::to_wstring(form.malformedLine) +
               L" is no UTF-8 text: the file mixes two encodings; correct that line in a text "
               L"editor";
    if (form.unconvertible != 0) {
        wchar_t code[16];
        std::swprintf(code, 16, L"U+%04X", unsigned(form.unconvertible));
        return file + L" is UTF-8 text holding \"" + CharacterText(form.unconvertible) + L"\" (" +
               code + L") in line " + std::to_wstring(form.unconvertibleLine) +
               L", a character that ANSI text (code page 1252), which FS9 reads, cannot hold; "
               L"replace it in a text editor";
    }
    return {};
}

void DecodeText(std::string& bytes, const TextForm& form) {
    if (!form.utf8)
        return;
    std::size_t skip = 0;
    if (form.utf8Mark && bytes.size() >= 3 && std::memcmp(bytes.data(), kMark, 3) == 0)
        skip = 3;
    std::size_t used = 0;
    const std::size_t written =
        Decode(reinterpret_cast<const unsigned char*>(bytes.data()) + skip, bytes.size() - skip,
               /*ended=*/true, bytes.data(), used);
    bytes.resize(written);
}

SceneryText DecodeSceneryText(std::string bytes) {
    const TextForm form = SurveyText(bytes);
    DecodeText(bytes, form);
    return {std::move(bytes), form};
}

std::string EncodeText(std::string_view text, const TextForm& form) {
    if (!form.utf8)
        return std::string(text);
    std::string bytes;
    bytes.reserve(text.size() + text.size() / 8 + 3);
    if (form.utf8Mark)
        bytes.append(reinterpret_cast<const char*>(kMark), 3);
    for (const char c : text)
        AppendUtf8(bytes, CharacterOfAnsi(static_cast<unsigned char>(c)));
    return bytes;
}

DecodingSource::DecodingSource(ByteSource& source, const TextForm& form)
    : source_(source), form_(form) {
    if (form_.utf8)
        block_.reset(new char[kBlockSize]);
}

size_t DecodingSource::Read(char* buffer, size_t capacity) {
    if (!form_.utf8)
        return source_.Read(buffer, capacity);
    while (offset_ == size_) {
        // The bytes a cut sequence carried over, then the next block.
        std::memcpy(block_.get(), carried_, carriedSize_);
        const std::size_t got =
            source_.Read(block_.get() + carriedSize_, kBlockSize - carriedSize_);
        std::size_t size = carriedSize_ + got;
        carriedSize_ = 0;
        const bool ended = got == 0;
        if (ended && size == 0)
            return 0;
        auto* bytes = reinterpret_cast<unsigned char*>(block_.get());
        std::size_t begin = 0;
        if (!started_) {
            if (form_.utf8Mark && size < 3 && !ended) {
                std::memcpy(carried_, bytes, size); // the mark is not whole yet
                carriedSize_ = size;
                continue;
            }
            started_ = true;
            if (form_.utf8Mark && size >= 3 && std::memcmp(bytes, kMark, 3) == 0)
                begin = 3;
        }
        std::size_t used = 0;
        size_ = Decode(bytes + begin, size - begin, ended, block_.get(), used);
        offset_ = 0;
        carriedSize_ = size - begin - used;
        std::memcpy(carried_, bytes + begin + used, carriedSize_);
    }
    const std::size_t size = std::min(capacity, size_ - offset_);
    std::memcpy(buffer, block_.get() + offset_, size);
    offset_ += size;
    return size;
}
