/*
 * Runs AddAreas on real files in a temporary folder, copying areas named by title or folder from
 * scenery.cfg to the end of a library, and compares the library's whole bytes afterwards. A table
 * of rows drives one parameterized test: each row gives the library before, the names asked for,
 * and either the library after or the expected error text, in which case the library must be byte
 * for byte as it was. One test checks the line DescribeAddedArea builds. The last test wraps the
 * system file system in a FaultyFileSystem and fails each of its calls in turn, until a run makes
 * fewer calls than the failing index, checking each time that the library is either old or wholly
 * new.
 */
#include "scenery/editing/add.h"

#include <gtest/gtest.h>

#include "base/filesystem.h"
#include "base/widetext.h"
#include "support/errorof.h"
#include "support/faultyfilesystem.h"
#include "support/tempfolder.h"

namespace {

// 2024-05-17 14:03:22, local time.
constexpr HistoryTime kNow = 13'360'428'202;

// Its highest area number is 9, so copied areas become [Area.010] and up; its CRLF ends are what
// added sections use, even though kSource uses LF alone.
const std::string kLibrary =
    "[General]\r\nTitle=FS9 World Scenery\r\n\r\n"
    "[Area.005]\r\nTitle=Default\r\nLocal=Scenery\\World\r\nLayer=5\r\n\r\n"
    "[Area.009]\r\nTitle=Paris\r\nLocal=Addon Scenery\\LFPG\r\nLayer=9\r\n";
// As scenery.cfg stands after an installer added Rome, with LF line ends and a stray CR.
const std::string kSource = "[Area.001]\nTitle=Default\nLocal=Scenery\\World\nLayer=1\n\n"
                            "[Area.002]\nTitle=Rome\nLocal=Addon Scenery\\LIRF\nLa\ryer=2\n"
                            "Active=TRUE\n\n\n"
                            "[Area.003]\nTitle=Rome\nLocal=Addon Scenery\\LIRF2\nLayer=3\n"
                            "[Area.004]\nTitle=Oslo\nLocal=Addon Scenery\\ENGM\\\nLayer=4\n"
                            "[Area.005]\nTitle=LSZH Z\xfcrich\nLocal=Addon Scenery\\LSZH\n";
// Source Area.005 has no Layer line, so none is written; the title's byte beyond ASCII is copied
// unchanged.
const std::string kZurich10 = "[Area.010]\r\nTitle=LSZH Z\xfcrich\r\nLocal=Addon Scenery\\LSZH\r\n";
// Rome from source Area.002, renumbered to 10, with its Layer set to the new number and its Active
// line kept.
const std::string kRome10 = "[Area.010]\r\nTitle=Rome\r\nLocal=Addon Scenery\\LIRF\r\nLayer=10\r\n"
                            "Active=TRUE\r\n";

// One row of the add table; `after` is compared with the library's exact bytes.
struct AddCase {
    const char* name;
    std::string library;
    std::vector<std::wstring> names;
    std::string after; // the library afterwards; unchanged when `error` is set
    // Empty means the add must succeed.
    std::string error = "";
};

// Lets gtest print a failing row by its name rather than dump its long strings.
void PrintTo(const AddCase& c, std::ostream* os) {
    *os << c.name;
}

// NoSuchArea lists the areas whose folders contain the asked text; SeveralAreas shows that one bad
// name stops the good "Oslo" too; HeldAlready joins one line per refused name; NoLibrary starts
// with the UTF-16 byte order mark FF FE.
const AddCase kAddCases[] = {
    {"ByFolderWithTheNextNumberAndCrLf",
     kLibrary,
     {L"addon scenery\\lirf\\"},
     kLibrary + "\r\n" + kRome10},
    {"InTheOrderNamed",
     kLibrary,
     {L"OSLO", L"{sim}\\Addon Scenery\\LIRF"},
     kLibrary +
         "\r\n[Area.010]\r\nTitle=Oslo\r\nLocal=Addon Scenery\\ENGM\\\r\nLayer=10\r\n\r\n"
         "[Area.011]\r\nTitle=Rome\r\nLocal=Addon Scenery\\LIRF\r\nLayer=11\r\nActive=TRUE\r\n"},
    {"AfterALastLineWithoutEnd",
     kLibrary + "Active=TRUE",
     {L"Addon Scenery\\LIRF"},
     kLibrary + "Active=TRUE\r\n\r\n" + kRome10},
    {"AfterABlankLastLineEndsWithOneToo",
     kLibrary + "\r\n",
     {L"Addon Scenery\\LIRF"},
     kLibrary + "\r\n" + kRome10 + "\r\n"},
    {"BeforeTheEndMark",
     kLibrary + "\x1a\r\n",
     {L"Addon Scenery\\LIRF"},
     kLibrary + "\r\n" + kRome10 + "\x1a\r\n"},
    {"ByTitleInLettersBeyondAscii", kLibrary, {L"lszh z\u00dcRICH"}, kLibrary + "\r\n" + kZurich10},
    {"ByFolderWithATrailingDot",
     kLibrary,
     {L"Addon Scenery\\LSZH."},
     kLibrary + "\r\n" + kZurich10},
    {"NoSuchArea",
     kLibrary,
     {L"Addon Scenery\\LIR"},
     kLibrary,
     "No area of scenery.cfg has the title or folder \"Addon Scenery\\LIR\"; these hold it:\n"
     "  [Area.002] \"Rome\" (Addon Scenery\\LIRF)\n"
     "  [Area.003] \"Rome\" (Addon Scenery\\LIRF2)"},
    {"SeveralAreas",
     kLibrary,
     {L"Oslo", L"rome"},
     kLibrary,
     "\"rome\" names 2 areas of scenery.cfg; name one by its folder:\n"
     "  [Area.002] \"Rome\" (Addon Scenery\\LIRF)\n"
     "  [Area.003] \"Rome\" (Addon Scenery\\LIRF2)"},
    {"HeldAlready",
     kLibrary,
     {L"Default", L"Nowhere"},
     kLibrary,
     "Europe.cbi holds \"Default\" (Scenery\\World) already\n"
     "No area of scenery.cfg has the title or folder \"Nowhere\""},
    {"NoLibrary",
     std::string("\xff\xfe[\0", 4),
     {L"Oslo"},
     std::string("\xff\xfe[\0", 4),
     "Europe.cbi is saved as Unicode (UTF-16); save it as ANSI text"},
};

class AddCases : public testing::TestWithParam<AddCase> {};

// Each row starts from fresh files, so no row sees another's history.
TEST_P(AddCases, CopyAreasToTheEndOrChangeNothing) {
    const AddCase& c = GetParam();
    TempFolder sim(L"sceneryswitch-add");
    WriteFileBytes(sim / L"Europe.cbi", c.library);
    WriteFileBytes(sim / L"scenery.cfg", kSource);
    std::vector<std::wstring> names;
    // Taken by value so "{sim}" can be replaced with the temporary folder's path, which checks
    // that a full path into the sim folder names the same area as a relative folder.
    for (std::wstring name : c.names) {
        if (name.starts_with(L"{sim}"))
            name.replace(0, 5, sim.Path());
        names.push_back(name);
    }
    // ErrorOf gives the thrown message, or an empty string when AddAreas returns.
    EXPECT_EQ(ErrorOf([&] {
                  AddAreas(SystemFileSystem(), sim.Path(), sim / L"Europe.cbi",
                           sim / L"scenery.cfg", names, kNow);
              }),
              c.error);
    EXPECT_EQ(ReadFileBytes(sim / L"Europe.cbi"), c.after);
    std::set<std::wstring> files = {L"Europe.cbi", L"scenery.cfg"};
    // The history folder is made only when the library changes.
    if (c.error.empty())
        files.insert(L"sceneryswitch history"); // which keeps the library as it was
    EXPECT_EQ(sim.Names(), files);
}

// The lambda names each instantiated test after its row.
INSTANTIATE_TEST_SUITE_P(, AddCases, testing::ValuesIn(kAddCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Add, DescribesWhatItAdded) {
    TempFolder sim(L"sceneryswitch-add");
    WriteFileBytes(sim / L"Europe.cbi", kLibrary);
    WriteFileBytes(sim / L"scenery.cfg", kSource);
    const std::vector<AddedArea> added = AddAreas(
        SystemFileSystem(), sim.Path(), sim / L"Europe.cbi", sim / L"scenery.cfg", {L"Oslo"}, kNow);
    ASSERT_EQ(added.size(), 1u);
    // Oslo gets [Area.010], one above the library's highest number 9, and its folder keeps its
    // trailing backslash.
    EXPECT_EQ(DescribeAddedArea(added[0], L"Europe.cbi"),
              L"Added \"Oslo\" (Addon Scenery\\ENGM\\) to Europe.cbi as [Area.010]");
}

TEST(Add, AFailureAtAnyCallLeavesTheLibraryAsItWas) {
    const std::string expected = kLibrary + "\r\n" + kRome10;
    // No upper bound: the loop stops only when failAt passes the number of calls the run made.
    for (size_t failAt = 1;; ++failAt) {
        TempFolder sim(L"sceneryswitch-add");
        WriteFileBytes(sim / L"Europe.cbi", kLibrary);
        WriteFileBytes(sim / L"scenery.cfg", kSource);
        FaultyFileSystem files(SystemFileSystem());
        files.LimitReads(7); // reads end anywhere, also inside a line end
        // Only the call with this index fails; all others go through to the real files.
        files.FailCall(failAt, kErrorDiskFull);
        const std::string error = ErrorOf([&] {
            AddAreas(files, sim.Path(), sim / L"Europe.cbi", sim / L"scenery.cfg",
                     {L"Addon Scenery\\LIRF"}, kNow);
        });
        // The name of the call that was made to fail, used to tell which failing step broke an
        // expectation.
        const std::string failed = failAt <= files.calls.size() ? files.calls[failAt - 1] : "";
        // The library is either the complete new text or its old bytes, never anything in between.
        EXPECT_EQ(ReadFileBytes(sim / L"Europe.cbi"), error.empty() ? expected : kLibrary)
            << failed;
        // The history holds the old library after a success, and nothing after a failure.
        std::set<std::wstring> names = {L"Europe.cbi", L"scenery.cfg"};
        if (error.empty()) {
            names.insert(L"sceneryswitch history");
            ASSERT_EQ(ListHistory(SystemFileSystem(), sim.Path()).size(), 1u) << failed;
            EXPECT_EQ(ReadFileBytes(ListHistory(SystemFileSystem(), sim.Path())[0].path), kLibrary);
        } else if (failed.starts_with("RemoveFolder")) {
            names.insert(L"sceneryswitch history"); // left empty
        }
        // Whatever history folder is left after a failure must hold no entries.
        if (names.contains(L"sceneryswitch history") && !error.empty()) {
            EXPECT_TRUE(ListHistory(SystemFileSystem(), sim.Path()).empty()) << failed;
        }
        EXPECT_EQ(sim.Names(), names) << failed;
        // With failAt past every call made, nothing failed, so the add must have succeeded.
        if (failAt > files.calls.size()) {
            EXPECT_EQ(error, "") << "no fault fired, yet the add failed";
            break;
        }
        // A call that writes the library cannot fail unnoticed. The others may: a file whose
        // identity is not told is compared by its path, one that cannot be read is not the
        // installed library, a leftover that cannot be listed or deleted stays, and the new
        // file's time read back is only a stamp.
        const bool writes = failed.starts_with("CreateNew") || failed.starts_with("Write") ||
                            failed.starts_with("Flush") || failed.starts_with("Rename") ||
                            failed.starts_with("OpenForReplacing");
        if (writes) {
            EXPECT_NE(error, "") << failed << " failed unnoticed";
        }
    }
}

} // namespace
