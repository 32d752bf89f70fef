#pragma once

#include <span>

// Windows' own upper case of the letters in file names, from a table, for where there is no
// Windows to ask. Made from Unicode's simple upper case of each letter whose upper case lowers back
// to it (so not "ı", "ſ", "ς", "µ" or the title-case letters, which Windows leaves as they are),
// over the blocks below; every other character stays as it is. The Windows builds test it against
// the system's own upper-casing.

struct LetterBlock {
    wchar_t first;
    wchar_t last;
};

// Latin (ASCII, Latin-1, Extended-A and -B, IPA, Extended Additional), Greek, Cyrillic, Armenian,
// Roman numerals, circled and full-width letters.
std::span<const LetterBlock> TabledLetterBlocks();

// `c` upper-cased as Windows compares file names, for the characters of TabledLetterBlocks; any
// other character as it is.
wchar_t TabledUpperCase(wchar_t c);
