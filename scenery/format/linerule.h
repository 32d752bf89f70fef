#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

// The rule that decides which lines of a scenery configuration the renumbering rewrites, in one
// place for every reader of areas: a line longer than five characters whose first five read
// "[AREA" or "LAYER", ASCII letters in any case.

inline constexpr std::size_t kHeadSize = 5;
// Ends the input, as in DOS text files.
inline constexpr char kCtrlZ = 26;

enum class LineKind { Other, AreaHeader, Layer };

// Four characters as one word, with 'A'..'Z' turned into 'a'..'z' by setting bit 5 of each byte,
// which maps no other byte onto a lower-case letter: so a word equals that of a lower-case text
// exactly when the characters match it in any letter case.
inline std::uint32_t LowerCaseWord(const char* text) {
    std::uint32_t word;
    std::memcpy(&word, text, sizeof word);
    return word | 0x20202020u;
}

// What a line longer than five characters is, from its first five, at `head`.
inline LineKind ClassifyHead(const char* head) {
    const std::uint32_t rest = LowerCaseWord(head + 1);
    if (head[0] == '[' && rest == LowerCaseWord("area"))
        return LineKind::AreaHeader;
    if ((head[0] | 0x20) == 'l' && rest == LowerCaseWord("ayer"))
        return LineKind::Layer;
    return LineKind::Other;
}

// What `line`, without its line end, is.
inline LineKind ClassifyLine(std::string_view line) {
    return line.size() > kHeadSize ? ClassifyHead(line.data()) : LineKind::Other;
}
