#include "base/lettercase.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

constexpr std::array<LetterBlock, 6> kBlocks = {{
    {0x0000, 0x052F}, // Latin, IPA, Greek and Coptic, Cyrillic and its supplement
    {0x0531, 0x0586}, // Armenian
    {0x1E00, 0x1EFF}, // Latin Extended Additional
    {0x2160, 0x217F}, // Roman numerals
    {0x24B6, 0x24E9}, // circled letters
    {0xFF21, 0xFF5A}, // full-width letters
}};

// Letters from `first` to `last`, every `step`-th one, whose upper case is `delta` away.
struct CaseRun {
    std::uint16_t first;
    std::uint16_t last;
    std::int32_t delta;
    std::uint16_t step;
};

// Above ASCII, in order; made by the rule above from Unicode's data.
constexpr CaseRun kRuns[] = {
    {0x00E0, 0x00F6, -32, 1},   {0x00F8, 0x00FE, -32, 1},   {0x00FF, 0x00FF, 121, 1},
    {0x0101, 0x012F, -1, 2},    {0x0133, 0x0137, -1, 2},    {0x013A, 0x0148, -1, 2},
    {0x014B, 0x0177, -1, 2},    {0x017A, 0x017E, -1, 2},    {0x0180, 0x0180, 195, 1},
    {0x0183, 0x0185, -1, 2},    {0x0188, 0x0188, -1, 1},    {0x018C, 0x018C, -1, 1},
    {0x0192, 0x0192, -1, 1},    {0x0195, 0x0195, 97, 1},    {0x0199, 0x0199, -1, 1},
    {0x019A, 0x019A, 163, 1},   {0x019E, 0x019E, 130, 1},   {0x01A1, 0x01A5, -1, 2},
    {0x01A8, 0x01A8, -1, 1},    {0x01AD, 0x01AD, -1, 1},    {0x01B0, 0x01B0, -1, 1},
    {0x01B4, 0x01B6, -1, 2},    {0x01B9, 0x01B9, -1, 1},    {0x01BD, 0x01BD, -1, 1},
    {0x01BF, 0x01BF, 56, 1},    {0x01C6, 0x01C6, -2, 1},    {0x01C9, 0x01C9, -2, 1},
    {0x01CC, 0x01CC, -2, 1},    {0x01CE, 0x01DC, -1, 2},    {0x01DD, 0x01DD, -79, 1},
    {0x01DF, 0x01EF, -1, 2},    {0x01F3, 0x01F3, -2, 1},    {0x01F5, 0x01F5, -1, 1},
    {0x01F9, 0x021F, -1, 2},    {0x0223, 0x0233, -1, 2},    {0x023C, 0x023C, -1, 1},
    {0x023F, 0x0240, 10815, 1}, {0x0242, 0x0242, -1, 1},    {0x0247, 0x024F, -1, 2},
    {0x0250, 0x0250, 10783, 1}, {0x0251, 0x0251, 10780, 1}, {0x0252, 0x0252, 10782, 1},
    {0x0253, 0x0253, -210, 1},  {0x0254, 0x0254, -206, 1},  {0x0256, 0x0257, -205, 1},
    {0x0259, 0x0259, -202, 1},  {0x025B, 0x025B, -203, 1},  {0x025C, 0x025C, 42319, 1},
    {0x0260, 0x0260, -205, 1},  {0x0261, 0x0261, 42315, 1}, {0x0263, 0x0263, -207, 1},
    {0x0265, 0x0265, 42280, 1}, {0x0266, 0x0266, 42308, 1}, {0x0268, 0x0268, -209, 1},
    {0x0269, 0x0269, -211, 1},  {0x026A, 0x026A, 42308, 1}, {0x026B, 0x026B, 10743, 1},
    {0x026C, 0x026C, 42305, 1}, {0x026F, 0x026F, -211, 1},  {0x0271, 0x0271, 10749, 1},
    {0x0272, 0x0272, -213, 1},  {0x0275, 0x0275, -214, 1},  {0x027D, 0x027D, 10727, 1},
    {0x0280, 0x0280, -218, 1},  {0x0282, 0x0282, 42307, 1}, {0x0283, 0x0283, -218, 1},
    {0x0287, 0x0287, 42282, 1}, {0x0288, 0x0288, -218, 1},  {0x0289, 0x0289, -69, 1},
    {0x028A, 0x028B, -217, 1},  {0x028C, 0x028C, -71, 1},   {0x0292, 0x0292, -219, 1},
    {0x029D, 0x029D, 42261, 1}, {0x029E, 0x029E, 42258, 1}, {0x0371, 0x0373, -1, 2},
    {0x0377, 0x0377, -1, 1},    {0x037B, 0x037D, 130, 1},   {0x03AC, 0x03AC, -38, 1},
    {0x03AD, 0x03AF, -37, 1},   {0x03B1, 0x03C1, -32, 1},   {0x03C3, 0x03CB, -32, 1},
    {0x03CC, 0x03CC, -64, 1},   {0x03CD, 0x03CE, -63, 1},   {0x03D7, 0x03D7, -8, 1},
    {0x03D9, 0x03EF, -1, 2},    {0x03F2, 0x03F2, 7, 1},     {0x03F3, 0x03F3, -116, 1},
    {0x03F8, 0x03F8, -1, 1},    {0x03FB, 0x03FB, -1, 1},    {0x0430, 0x044F, -32, 1},
    {0x0450, 0x045F, -80, 1},   {0x0461, 0x0481, -1, 2},    {0x048B, 0x04BF, -1, 2},
    {0x04C2, 0x04CE, -1, 2},    {0x04CF, 0x04CF, -15, 1},   {0x04D1, 0x052F, -1, 2},
    {0x0561, 0x0586, -48, 1},   {0x1E01, 0x1E95, -1, 2},    {0x1EA1, 0x1EFF, -1, 2},
    {0x2170, 0x217F, -16, 1},   {0x24D0, 0x24E9, -26, 1},   {0xFF41, 0xFF5A, -32, 1},
};

} // namespace

std::span<const LetterBlock> TabledLetterBlocks() {
    return kBlocks;
}

wchar_t TabledUpperCase(wchar_t c) {
    if (c < 0x80)
        return c >= L'a' && c <= L'z' ? wchar_t(c - L'a' + L'A') : c;
    const auto code = static_cast<std::uint32_t>(c);
    // The last run that starts at or before `c`.
    const auto after =
        std::upper_bound(std::begin(kRuns), std::end(kRuns), code,
                         [](std::uint32_t value, const CaseRun& run) { return value < run.first; });
    if (after == std::begin(kRuns))
        return c;
    const CaseRun& run = *(after - 1);
    if (code > run.last || (code - run.first) % run.step != 0)
        return c;
    return static_cast<wchar_t>(std::int32_t(code) + run.delta);
}
