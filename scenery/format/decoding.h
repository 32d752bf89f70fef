#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/stream.h"

// How every reader takes the bytes of a scenery file as text, in one place. FS9 reads its files as
// ANSI text (code page 1252). A file that is UTF-8, as editors save it (it starts with the UTF-8
// byte-order mark, or it is well-formed UTF-8 holding a character beyond ASCII), is read as its
// ANSI form without the mark; any other file as its bytes are.

struct TextForm {
    bool utf8 = false;     // read as UTF-8 and turned into ANSI
    bool utf8Mark = false; // starts with the UTF-8 byte-order mark, which the text leaves out
    // A UTF-8 file that has no ANSI form: its first character that ANSI text cannot hold (0 for
    // none) and that character's line, from 1.
    char32_t unconvertible = 0;
    std::uint64_t unconvertibleLine = 0;
    // A file with the mark whose bytes are no UTF-8 after all (two encodings in one file): the
    // first line where they are not, from 1; 0 when they are.
    std::uint64_t malformedLine = 0;
    bool operator==(const TextForm&) const = default;
};

// Finds the form of a file from its bytes, given block by block.
class TextSurvey {
public:
    void Take(const char* data, std::size_t size);
    TextForm Finish() const;

private:
    // Notes the first finding of its kind at byte `at` of the block `data`.
    std::uint64_t LineAt(const char* data, std::size_t at) const;

    std::uint64_t size_ = 0;
    std::uint64_t linesBefore_ = 0; // LFs before the current block
    unsigned char start_[3] = {};
    // The UTF-8 sequence under way: the code point so far and the bytes it still needs.
    char32_t codePoint_ = 0;
    int needed_ = 0;
    unsigned char low_ = 0x80, high_ = 0xBF; // the range of the sequence's next byte
    std::uint64_t sequenceLine_ = 0;         // the line the sequence began in
    bool valid_ = true;
    bool beyondAscii_ = false;
    std::uint64_t malformedLine_ = 0;
    char32_t unconvertible_ = 0;
    std::uint64_t unconvertibleLine_ = 0;
};

TextForm SurveyText(std::string_view bytes);

// Why a file of this form cannot be read as ANSI text, naming it `name`; empty when it can.
std::wstring DescribeUnreadableText(const TextForm& form, std::wstring_view name);

// The ANSI byte of a character, or -1 for one that ANSI text cannot hold.
int AnsiByteOf(char32_t character);

// Turns `bytes`, of form `form`, into their ANSI text, in place.
void DecodeText(std::string& bytes, const TextForm& form);

// What a file of form `form` holds for the ANSI `text`: the text itself, or its UTF-8 form with
// the mark where the file had it. DecodeText's inverse for a file that can be read.
std::string EncodeText(std::string_view text, const TextForm& form);

// A whole file as every reader takes it: its ANSI text, and the form its bytes had.
struct SceneryText {
    std::string text;
    TextForm form;
};

// `bytes`, a whole file, surveyed and turned into its ANSI text.
SceneryText DecodeSceneryText(std::string bytes);

// Reads the bytes of a file of form `form` from `source` as its ANSI text. A character without an
// ANSI form reads as '?'; the form's readers refuse such a file (DescribeUnreadableText).
class DecodingSource : public ByteSource {
public:
    DecodingSource(ByteSource& source, const TextForm& form);
    size_t Read(char* buffer, size_t capacity) override;

private:
    ByteSource& source_;
    TextForm form_;
    std::unique_ptr<char[]> block_;
    std::size_t size_ = 0;
    std::size_t offset_ = 0;
    bool started_ = false;
    // A sequence cut by the end of a block.
    unsigned char carried_[4] = {};
    std::size_t carriedSize_ = 0;
};
