#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Text rules both programs share, kept apart from Win32 so that they read and test as plain
// functions.

// The window's rules, as it always had them, fold ASCII letters alone.

// `c` with 'A'..'Z' made small; every other character as it is.
wchar_t FoldCase(wchar_t c);

// True when `a` and `b` are equal with the ASCII letters folded to one case.
bool SameTextIgnoringCase(std::wstring_view a, std::wstring_view b);

// Orders without regard to the case of ASCII letters; other characters by their code.
bool LessIgnoringCase(std::wstring_view a, std::wstring_view b);

// True when `text` ends in `ending`, ASCII letters in any case.
bool EndsWithIgnoringCase(std::wstring_view text, std::wstring_view ending);

// True when `bytes` are well-formed UTF-8 holding at least one character beyond ASCII: text that
// an editor saved as UTF-8, which plain ASCII and ANSI text beyond ASCII almost never are.
bool IsUtf8BeyondAscii(std::string_view bytes);

// Names as Windows compares file names, for the console program's area names and folders: the
// letters of every script in any case (FoldNameCase).

// True when `a` and `b` are one name in any letter case.
bool SameNameIgnoringCase(std::wstring_view a, std::wstring_view b);

// True when `text` holds `part` in any letter case.
bool ContainsNameIgnoringCase(std::wstring_view text, std::wstring_view part);

// The text of an error report: `message` with a full stop, unless it is empty or already ends in
// "." or in a character that sorts below it (a space, "!", ",", "-", ")"...).
std::wstring ErrorBoxText(std::wstring message);

// How much of an area's title, and of its folder, a message shows: real ones fit whole, and a
// broken file's line of megabytes cannot flood the console or a message box.
inline constexpr std::size_t kShownTitleLength = 100;
inline constexpr std::size_t kShownFolderLength = 260; // the longest path Windows' programs take

// `text` as a message shows it: whole up to `length` characters, else its first `length` - 1
// followed by "…".
std::wstring CutForMessage(std::wstring_view text, std::size_t length = kShownTitleLength);
