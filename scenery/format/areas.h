#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/stream.h"
#include "scenery/format/decoding.h"
#include "scenery/format/linereader.h"

class FileSystem;

// One area of a scenery configuration, as the renumbering sees it. Text is the file's ANSI bytes.
struct SceneryArea {
    std::string header;                // the header line as written, such as "[Area.012]"
    std::string title;                 // its Title= value, blanks trimmed; empty when it has none
    std::string local;                 // its Local= value, blanks trimmed; empty when it has none
    bool active = true;                // false for Active=FALSE
    std::optional<std::int64_t> layer; // its Layer= number (ParseLayer); none when it has none
    bool hasLayer = false;             // it has a Layer= line, a number or not
    std::string layerText;             // that line's value, blanks trimmed
    int position = 0;                  // 1 for the first area: the number the renumbering gives it
    std::uint64_t firstLine = 0;       // the header's line, counted from 1 as LineReader gives them
    std::uint64_t lastLine = 0; // its last line, before the next section or the end of the input
};

// What a whole file turned out to be, for telling a scenery library from other files.
struct LibraryFacts {
    std::uint64_t size = 0;
    TextForm form;                 // how its bytes were read as text
    bool utf16Mark = false;        // starts with FF FE or FE FF
    bool nulByte = false;          // anywhere in the file
    bool endMark = false;          // a Ctrl-Z ended the input
    std::uint64_t endMarkLine = 0; // the line it stands in, from 1
    int endMarkArea = 0;           // the position of the area it stands in, 0 for none
    // Old editors end a file with a Ctrl-Z, and copies may add line ends or another one after it:
    // none of that carries text. Anything else after it is text the renumbering would drop.
    bool textAfterEndMark = false;
    int areasAfterEndMark = 0;     // area headers that follow it
    std::uint64_t contentSize = 0; // the bytes before the end mark: the text the renumbering reads
    bool contentEnded = true;      // that text is empty or ends in LF
    bool lastLineEmpty = true;     // its last line as LineReader gives it is empty, or it has none
    int areas = 0;                 // areas before the end mark
    int activeAreas = 0;           // of those, the ones without Active=FALSE
    std::uint64_t highestNumber = 0; // the highest N of the "[Area.N]" headers, 0 for none
    // The text before the end mark has CRs and no LF: the line ends of old Mac text, which the
    // line rule drops, so that the whole file reads as one line.
    bool crOnlyLineEnds = false;
    // The first line in which a CR that no LF follows stands before a "[": a section header that
    // the line rule joins to the line before it, so that its area is lost. 0 for none.
    std::uint64_t hiddenSectionLine = 0;
};

// Reads the areas of a scenery configuration one by one, splitting lines exactly as the
// renumbering does (LineReader), and gathers the library facts from the same single read. Holds
// one line and one area at a time; a caller that knows its answer may stop at any area. `text` is
// the file's ANSI text, of form `form` (DecodingSource).
class AreaReader {
public:
    explicit AreaReader(ByteSource& text, const TextForm& form = {});
    ~AreaReader();

    // The next area into `area`; false when there are no more.
    bool Next(SceneryArea& area);

    // Reads what is left of the input, areas included, and returns what the file is.
    const LibraryFacts& Finish();

private:
    class FactSource;

    bool NextLine();

    LibraryFacts facts_; // before source_, which fills it in
    std::unique_ptr<FactSource> source_;
    LineReader lines_;
    std::string line_;
    std::uint64_t lineNumber_ = 0;
    bool linePending_ = false; // line_ holds a line that the last area did not take
    bool linesOver_ = false;
    bool inArea_ = false; // the last line read belongs to an area
    bool finished_ = false;
};

// Why the file at `name` with these facts is no scenery library, in a player's words, or empty
// when it is one: empty, saved as UTF-16, UTF-8 without an ANSI form (DescribeUnreadableText),
// holding NUL bytes, text after a Ctrl-Z, line ends of CR alone or a lone CR that hides a section
// header, or no area.
std::wstring DescribeNonLibrary(const LibraryFacts& facts, std::wstring_view name);

// The part of DescribeNonLibrary that tells a text whose areas would be hidden or garbled: all but
// an empty file and one without an area.
std::wstring DescribeUnsafeText(const LibraryFacts& facts, std::wstring_view name);

// The N of "[Area.N]" as the area reader reads it: 0 for a header of another shape, such as
// "[AreaX]", and for a number too large to mean anything.
std::uint64_t AreaHeaderNumber(std::string_view header);
// The same, of the digits after "[Area." alone.
std::uint64_t AreaNumberOf(std::string_view digits);

// A Layer= value as a number: a sign and digits, anything after them ignored; none without a
// digit.
std::optional<std::int64_t> ParseLayer(std::string_view value);

// Areas' identities, for comparing areas across files, as Windows compares file names: an area's
// Local= folder resolved against the simulator folder (ResolvePath), with the dots and spaces that
// end its parts dropped and its letters in any case (FoldNameCase), a trailing backslash ignored;
// an area without Local= is known by its title, in any case. The arguments are the area's text
// converted from ANSI.
class AreaKeys {
public:
    explicit AreaKeys(std::wstring_view simulatorFolder);
    std::wstring Of(std::wstring_view local, std::wstring_view title) const;
    // The folder the area's non-empty `local` names, resolved as Of resolves it and spelled as
    // given, to look it up; FolderKey gives its identity, the one Of gives.
    std::wstring FolderOf(std::wstring_view local) const;
    static std::wstring FolderKey(std::wstring folder);

private:
    // Whether `local` is a plain relative path, which resolves by joining.
    bool IsPlain(std::wstring_view local) const;

    std::wstring simulatorFolder_;
    std::wstring folderPrefix_; // the resolved simulator folder with a backslash, or empty
};
