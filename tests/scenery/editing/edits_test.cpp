// The edit verbs and add over libraries in memory: each row compares the whole library afterwards,
// so that a byte changed outside the edit fails; the fault loop checks the promise for each verb.
#include "scenery/editing/edits.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "base/text.h"
#include "base/widetext.h"
#include "scenery/editing/add.h"
#include "scenery/files/libraryfile.h"
#include "scenery/format/renumber.h"
#include "scenery/switching/librarywrite.h"
#include "support/errorof.h"
#include "support/faultyfilesystem.h"
#include "support/memoryfilesystem.h"
#include "support/memorystreams.h"
#include "support/namedrows.h"

namespace {

// Root of the in-memory file system; every path in these tests hangs under it.
const std::wstring kFolder = L"C:\\FS9";
const std::wstring kLibraryPath = kFolder + L"\\Europe.cbi";
const std::wstring kConfig = kFolder + L"\\scenery.cfg";
// The folder where a change keeps the library it replaced.
const std::wstring kHistory = kFolder + L"\\sceneryswitch history";
// 2024-05-17 14:03:22, local time.
constexpr HistoryTime kNow = 13'360'428'202;

// Europe.cbi: World at the bottom of FS9's list (the first section), Zürich at the top, off.
const std::string kHead = "[General]\r\nTitle=FS9 World Scenery\r\n\r\n";
// The file's first section; kParis has no Active line, so a disable must insert one.
const std::string kWorld = "[Area.001]\r\nTitle=Default\r\nLocal=Scenery\\World\r\nLayer=1\r\n"
                           "Active=TRUE\r\n\r\n";
const std::string kParis = "[Area.005]\r\nTitle=Paris\r\nLocal=Addon Scenery\\LFPG\r\n"
                           "Layer=5\r\n\r\n";
// The last section, with no blank line after it and an ANSI byte in its title.
const std::string kZurich = "[Area.003]\r\nTitle=LSZH Z\xfcrich\r\nLocal=Addon Scenery\\LSZH\r\n"
                            "Layer=3\r\nActive=FALSE\r\n";
// Section numbers run 001, 005, 003, so edits and moves must go by position in the file, not by
// number. The last section ranks first: Zürich is priority 1 of 3, World 3 of 3.
const std::string kLibrary = kHead + kWorld + kParis + kZurich;
// The same area with its title as UTF-8 bytes and no Layer or Active line.
const std::string kZurichUtf8 =
    "[Area.003]\r\nTitle=LSZH Z\xc3\xbcrich\r\nLocal=Addon Scenery\\LSZH\r\n";
// scenery.cfg, as an installer left it: Rome added.
const std::string kSource = "[Area.001]\r\nTitle=Default\r\nLocal=Scenery\\World\r\nLayer=1\r\n\r\n"
                            "[Area.002]\r\nTitle=Rome\r\nLocal=Addon Scenery\\LIRF\r\nLayer=2\r\n";

// Drops every CR, lone ones too, to make an LF-only copy of a text.
std::string Lf(std::string text) {
    std::erase(text, '\r');
    return text;
}

// Runs RenumberAreas over a string; TheInstalledLibrary uses it as scenery.cfg, and the edit then
// reports Europe.cbi as the installed library.
std::string Renumbered(const std::string& text) {
    StringSource source(text);
    StringSink sink;
    RenumberAreas(source, sink);
    return sink.text;
}

// Joins wide lines into UTF-8 with '\n' between and none at the end, the form rows write as
// `output`.
std::string Joined(const std::vector<std::wstring>& lines) {
    std::string text;
    for (const std::wstring& line : lines) {
        if (!text.empty())
            text += '\n';
        text += ToUtf8(line);
    }
    return text;
}

using Run = std::function<std::vector<std::wstring>(FileSystem&)>;

// Captures by value, since the Run outlives the row's temporaries; rows pass another `library` to
// check that refused targets are left alone.
Run Edit(AreaEdit edit, std::vector<std::wstring> names, std::wstring library = kLibraryPath) {
    return [=](FileSystem& files) {
        return DescribeLibraryEdit(EditAreas(files, kFolder, library, edit, names, kNow),
                                   L"Europe.cbi");
    };
}

// `other` stays empty for Top and Bottom, which need no second area.
Run Move(std::wstring name, MovePlace place, std::wstring other = {}) {
    return [=](FileSystem& files) {
        return DescribeLibraryEdit(MoveArea(files, kFolder, kLibraryPath, name, place, other, kNow),
                                   L"Europe.cbi");
    };
}

// AddAreas sets `installed` through the pointer; when set, the line about the installed library
// follows the added areas' lines.
Run Add(std::vector<std::wstring> names, std::wstring library = kLibraryPath) {
    return [=](FileSystem& files) {
        bool installed = false;
        std::vector<std::wstring> lines;
        for (const AddedArea& added :
             AddAreas(files, kFolder, library, kConfig, names, kNow, &installed))
            lines.push_back(DescribeAddedArea(added, L"Europe.cbi"));
        if (installed)
            lines.push_back(DescribeInstalledLibraryEdited(L"Europe.cbi"));
        return lines;
    };
}

// One row of the verb table: the library before, the run, and what the library and the output must
// be after.
struct VerbCase {
    const char* name;
    std::string library; // Europe.cbi before
    Run run;
    std::string after;  // Europe.cbi afterwards
    std::string output; // the lines the run describes, or the message of its Error
    // The scenery.cfg the run sees; it must still be these bytes afterwards.
    std::string source = kSource;
    std::set<std::wstring> leftovers = {}; // files beside them before, which it deletes
};

// Shared by rows whose names include "Rome", which the library does not hold.
const std::string kNoAreaRome = "No area of Europe.cbi has the title or folder \"Rome\"";

// Rows cover each verb, line-end forms (CRLF, LF only, CR alone, no final end), the end mark,
// UTF-8 libraries, refused targets and names, and leftovers. A row whose `after` equals its
// `library` expects nothing written and no history.
const VerbCase kVerbCases[] = {
    {"DisableWithActive", kLibrary, Edit(AreaEdit::Disable, {L"default"}),
     kHead +
         "[Area.001]\r\nTitle=Default\r\nLocal=Scenery\\World\r\nLayer=1\r\nActive=FALSE\r\n\r\n" +
         kParis + kZurich,
     "Disabled \"Default\" (Scenery\\World) in Europe.cbi"},
    {"DisableWithoutActive", kLibrary,
     Edit(AreaEdit::Disable, {kFolder + L"\\ADDON SCENERY\\lfpg\\"}),
     kHead + kWorld +
         "[Area.005]\r\nActive=FALSE\r\nTitle=Paris\r\nLocal=Addon "
         "Scenery\\LFPG\r\nLayer=5\r\n\r\n" +
         kZurich,
     "Disabled \"Paris\" (Addon Scenery\\LFPG) in Europe.cbi"},
    {"EnableANameBeyondAscii", kLibrary, Edit(AreaEdit::Enable, {L"LSZH Z\u00fcrich", L"Paris"}),
     kHead + kWorld + kParis +
         "[Area.003]\r\nTitle=LSZH Z\xfcrich\r\nLocal=Addon Scenery\\LSZH\r\nLayer=3\r\n"
         "Active=TRUE\r\n",
     "Enabled \"LSZH Z\u00fcrich\" (Addon Scenery\\LSZH) in Europe.cbi\n"
     "\"Paris\" (Addon Scenery\\LFPG) is enabled already in Europe.cbi"},
    {"NothingToChangeWritesNothing", kLibrary, Edit(AreaEdit::Disable, {L"LSZH Z\u00fcrich"}),
     kLibrary, "\"LSZH Z\u00fcrich\" (Addon Scenery\\LSZH) is disabled already in Europe.cbi"},
    {"RemoveTheFirst", kLibrary, Edit(AreaEdit::Remove, {L"Default"}), kHead + kParis + kZurich,
     "Removed \"Default\" (Scenery\\World) from Europe.cbi"},
    {"RemoveTheMiddleAndTheLast", kLibrary,
     Edit(AreaEdit::Remove, {L"Paris", L"Addon Scenery\\LSZH"}), kHead + kWorld,
     "Removed \"Paris\" (Addon Scenery\\LFPG) from Europe.cbi\n"
     "Removed \"LSZH Z\u00fcrich\" (Addon Scenery\\LSZH) from Europe.cbi"},
    {"RemoveEveryArea", kLibrary,
     Edit(AreaEdit::Remove, {L"Paris", L"Default", L"lszh z\u00fcrich"}), kLibrary,
     "Cannot remove every area of Europe.cbi: a library holds at least one"},
    {"MoveAbove", kLibrary, Move(L"Default", MovePlace::Above, L"Paris"),
     kHead + kParis + kWorld + kZurich,
     "Moved \"Default\" (Scenery\\World) above \"Paris\" (Addon Scenery\\LFPG) in Europe.cbi: "
     "priority 2 of 3, was 3"},
    {"MoveBelow", kLibrary, Move(L"LSZH Z\u00fcrich", MovePlace::Below, L"Default"),
     kHead + kZurich + kWorld + kParis,
     "Moved \"LSZH Z\u00fcrich\" (Addon Scenery\\LSZH) below \"Default\" (Scenery\\World) in "
     "Europe.cbi: priority 3 of 3, was 1"},
    {"MoveToTheTop", kLibrary, Move(L"Default", MovePlace::Top), kHead + kParis + kZurich + kWorld,
     "Moved \"Default\" (Scenery\\World) to the top in Europe.cbi: priority 1 of 3, was 3"},
    {"MoveToTheBottom", kLibrary, Move(L"Paris", MovePlace::Bottom),
     kHead + kParis + kWorld + kZurich,
     "Moved \"Paris\" (Addon Scenery\\LFPG) to the bottom in Europe.cbi: priority 3 of 3, was 2"},
    {"MoveWhereItIs", kLibrary, Move(L"Paris", MovePlace::Below, L"LSZH Z\u00fcrich"), kLibrary,
     "\"Paris\" (Addon Scenery\\LFPG) is below \"LSZH Z\u00fcrich\" (Addon Scenery\\LSZH) in "
     "Europe.cbi already"},
    {"MoveAboveItself", kLibrary, Move(L"Paris", MovePlace::Above, L"addon scenery\\lfpg"),
     kLibrary, "Cannot move \"Paris\" (Addon Scenery\\LFPG) above itself"},
    {"LfOnlyStaysLf", Lf(kLibrary), Edit(AreaEdit::Disable, {L"Paris"}),
     Lf(kHead + kWorld + "[Area.005]\r\nActive=FALSE\r\nTitle=Paris\r\n" +
        "Local=Addon Scenery\\LFPG\r\nLayer=5\r\n\r\n" + kZurich),
     "Disabled \"Paris\" (Addon Scenery\\LFPG) in Europe.cbi"},
    {"NoFinalLineEnd", kHead + kWorld + kParis + "[Area.003]\r\nTitle=Oslo",
     Move(L"Oslo", MovePlace::Bottom), kHead + "[Area.003]\r\nTitle=Oslo\r\n" + kWorld + kParis,
     "Moved \"Oslo\" (no Local= folder) to the bottom in Europe.cbi: priority 3 of 3, was 1"},
    {"EndMarkStaysAtTheEnd", kLibrary + "\x1a\r\n", Move(L"Default", MovePlace::Top),
     kHead + kParis + kZurich + kWorld + "\x1a\r\n",
     "Moved \"Default\" (Scenery\\World) to the top in Europe.cbi: priority 1 of 3, was 3"},
    {"RefusedNamesChangeNothing", kLibrary,
     Edit(AreaEdit::Disable, {L"Paris", L"Rome", L"Scenery", L"Addon Scenery\\LFP"}), kLibrary,
     kNoAreaRome +
         "\nNo area of Europe.cbi has the title or folder \"Scenery\"; these hold it:\n"
         "  [Area.001] \"Default\" (Scenery\\World)\n"
         "  [Area.005] \"Paris\" (Addon Scenery\\LFPG)\n"
         "  [Area.003] \"LSZH Z\u00fcrich\" (Addon Scenery\\LSZH)"
         "\nNo area of Europe.cbi has the title or folder \"Addon Scenery\\LFP\"; these hold it:\n"
         "  [Area.005] \"Paris\" (Addon Scenery\\LFPG)"},
    {"SceneryCfgByAnotherDrive", kLibrary,
     Edit(AreaEdit::Disable, {L"Default"}, L"Z:\\SCENERY.CFG"), kLibrary,
     "Cannot change Z:\\SCENERY.CFG: it is the scenery.cfg that FS9 loads, which install "
     "replaces; edit a library and install it, or save scenery.cfg as a library first ('save "
     "NAME')"},
    {"NewSceneryCfg", kLibrary, Edit(AreaEdit::Enable, {L"Default"}, kFolder + L"\\newscenery.cfg"),
     kLibrary,
     "Cannot change C:\\FS9\\newscenery.cfg: it is the NewScenery.cfg that FS9's Scenery Library "
     "puts in place at its next start; edit a library and install it, or save scenery.cfg as a "
     "library first ('save NAME')"},
    {"CrOnlyLineEnds", "[Area.001]\rTitle=A\r[Area.002]\rTitle=B\r",
     Edit(AreaEdit::Disable, {L"A"}), "[Area.001]\rTitle=A\r[Area.002]\rTitle=B\r",
     "Europe.cbi has line ends of CR alone (old Mac text) in line 1, which FS9 reads as one long "
     "line; save it with Windows line ends (CR LF)"},
    {"LoneCrHidesAHeader", "[Area.001]\r\nTitle=A\r[Area.002]\r\nTitle=B\r\n",
     Edit(AreaEdit::Disable, {L"A"}), "[Area.001]\r\nTitle=A\r[Area.002]\r\nTitle=B\r\n",
     "Europe.cbi has line ends of CR alone (old Mac text) in line 2, which FS9 reads as one long "
     "line; save it with Windows line ends (CR LF)"},
    // A UTF-8 library is edited as its ANSI text and stays UTF-8, its mark kept.
    {"Utf8LibraryStaysUtf8", "\xef\xbb\xbf" + kHead + kWorld + kParis + kZurichUtf8,
     Edit(AreaEdit::Disable, {L"LSZH Z\u00fcrich"}),
     "\xef\xbb\xbf" + kHead + kWorld + kParis +
         "[Area.003]\r\nActive=FALSE\r\nTitle=LSZH Z\xc3\xbcrich\r\nLocal=Addon Scenery\\LSZH\r\n",
     "Disabled \"LSZH Z\u00fcrich\" (Addon Scenery\\LSZH) in Europe.cbi"},
    {"AddIntoAUtf8Library", kHead + kWorld + kZurichUtf8, Add({L"LIRF Rom\u00e4"}),
     kHead + kWorld + kZurichUtf8 +
         "\r\n[Area.004]\r\nTitle=LIRF Rom\xc3\xa4\r\nLocal=Addon Scenery\\LIRF\r\n",
     "Added \"LIRF Rom\u00e4\" (Addon Scenery\\LIRF) to Europe.cbi as [Area.004]",
     "[Area.001]\r\nTitle=LIRF Rom\xe4\r\nLocal=Addon Scenery\\LIRF\r\n"},
    {"LeftoversBesideTheLibraryGo",
     kLibrary,
     Edit(AreaEdit::Disable, {L"Default"}),
     kHead +
         "[Area.001]\r\nTitle=Default\r\nLocal=Scenery\\World\r\nLayer=1\r\nActive=FALSE\r\n\r\n" +
         kParis + kZurich,
     "Disabled \"Default\" (Scenery\\World) in Europe.cbi",
     kSource,
     {L"Europe.cbi.1.sceneryswitch-tmp", L"EUROPE.CBI.100.sceneryswitch-tmp"}},
    {"TheInstalledLibrary", kLibrary, Edit(AreaEdit::Remove, {L"Paris"}), kHead + kWorld + kZurich,
     "Removed \"Paris\" (Addon Scenery\\LFPG) from Europe.cbi\n"
     "Europe.cbi is the installed library; installing it again makes FS9 load the change",
     Renumbered(kLibrary)},
    {"Add", kLibrary, Add({L"rome"}),
     kLibrary + "\r\n[Area.006]\r\nTitle=Rome\r\nLocal=Addon Scenery\\LIRF\r\nLayer=6\r\n",
     "Added \"Rome\" (Addon Scenery\\LIRF) to Europe.cbi as [Area.006]"},
    {"AddIntoAnLfLibrary", Lf(kLibrary), Add({L"Addon Scenery\\LIRF"}),
     Lf(kLibrary) + "\n[Area.006]\nTitle=Rome\nLocal=Addon Scenery\\LIRF\nLayer=6\n",
     "Added \"Rome\" (Addon Scenery\\LIRF) to Europe.cbi as [Area.006]"},
    {"AddFromUtf8", kLibrary, Add({L"LIRF Rom\u00e4"}),
     kLibrary + "\r\n[Area.006]\r\nTitle=LIRF Rom\xe4\r\nLocal=Addon Scenery\\LIRF\r\n",
     "Added \"LIRF Rom\u00e4\" (Addon Scenery\\LIRF) to Europe.cbi as [Area.006]",
     "\xef\xbb\xbf[General]\r\n[Area.001]\r\nTitle=LIRF Rom\xc3\xa4\r\nLocal=Addon "
     "Scenery\\LIRF\r\n"},
    {"AddFromUtf8WithoutAnAnsiForm", kLibrary, Add({L"Addon Scenery\\RJTT"}), kLibrary,
     "scenery.cfg is UTF-8 text holding \"\xe6\x9d\xb1\" (U+6771) in line 2, a character that "
     "ANSI text (code page 1252), which FS9 reads, cannot hold; replace it in a text editor",
     "[Area.001]\r\nTitle=RJTT \xe6\x9d\xb1\xe4\xba\xac\r\nLocal=Addon Scenery\\RJTT\r\n"},
    {"AddHeldAlready", kLibrary, Add({L"Default", L"Rome"}), kLibrary,
     "Europe.cbi holds \"Default\" (Scenery\\World) already"},
    {"AddToSceneryOld", kLibrary, Add({L"Rome"}, kFolder + L"\\Scenery.old"), kLibrary,
     "Cannot change C:\\FS9\\Scenery.old: it is the backup of the last switch; edit a library "
     "and install it, or save scenery.cfg as a library first ('save NAME')"},
};

class VerbCases : public testing::TestWithParam<VerbCase> {};

TEST_P(VerbCases, ChangeOnlyTheirLinesOrNothing) {
    const VerbCase& c = GetParam();
    // Each row gets its own empty memory file system.
    MemoryFileSystem files;
    files.AddFile(kLibraryPath, c.library);
    files.AddFile(kConfig, c.source);
    // Makes Z: reach the sim folder, so Z:\SCENERY.CFG is the same file as kConfig and must be
    // refused as that file.
    files.MapDrive(L'Z', kFolder);
    // Leftover names differ in case and number; a successful run must delete both.
    for (const std::wstring& name : c.leftovers)
        files.AddFile(kFolder + L"\\" + name, "half a file");
    std::string output;
    // `output` is set only when the run returns; a throw leaves it empty and gives the message
    // instead.
    const std::string error = ErrorOf([&] { output = Joined(c.run(files)); });
    EXPECT_EQ(error.empty() ? output : error, c.output);
    EXPECT_EQ(files.Bytes(kLibraryPath), c.after);
    // No verb may change scenery.cfg, add included.
    EXPECT_EQ(files.Bytes(kConfig), c.source);
    std::set<std::wstring> names = {L"Europe.cbi", L"scenery.cfg"};
    // A failing run deletes no leftover; a successful one leaves none.
    if (!error.empty())
        names.insert(c.leftovers.begin(), c.leftovers.end());
    // A change keeps the library as it was first; no change keeps nothing.
    if (c.after != c.library) {
        names.insert(L"sceneryswitch history");
        // The kept file is named from kNow with number #1, being the first kept on this second.
        EXPECT_EQ(files.Names(kHistory),
                  std::set<std::wstring>{L"2024-05-17 14.03.22 #1 Europe.cbi"});
        EXPECT_EQ(files.Bytes(kHistory + L"\\2024-05-17 14.03.22 #1 Europe.cbi"), c.library);
    }
    // Only the named files may remain, so any temporary file left over fails the row.
    EXPECT_EQ(files.Names(kFolder), names);
    // Every handle is closed, after an error as well.
    EXPECT_EQ(files.OpenHandles(), 0u);
}

// RowName names each instantiated test after the row's `name`.
INSTANTIATE_TEST_SUITE_P(, VerbCases, testing::ValuesIn(kVerbCases), RowName);

// Every verb once, with what it makes of kLibrary.
struct VerbRun {
    const char* name;
    Run run;
    std::string after;
};

// Each run here succeeds on kLibrary; `after` is its whole expected text.
const VerbRun kVerbRuns[] = {
    {"Disable", Edit(AreaEdit::Disable, {L"Paris", L"Default"}),
     kHead +
         "[Area.001]\r\nTitle=Default\r\nLocal=Scenery\\World\r\nLayer=1\r\nActive=FALSE\r\n\r\n" +
         "[Area.005]\r\nActive=FALSE\r\nTitle=Paris\r\nLocal=Addon "
         "Scenery\\LFPG\r\nLayer=5\r\n\r\n" +
         kZurich},
    {"Enable", Edit(AreaEdit::Enable, {L"Addon Scenery\\LSZH"}),
     kHead + kWorld + kParis +
         "[Area.003]\r\nTitle=LSZH Z\xfcrich\r\nLocal=Addon Scenery\\LSZH\r\nLayer=3\r\n"
         "Active=TRUE\r\n"},
    {"Remove", Edit(AreaEdit::Remove, {L"Paris"}), kHead + kWorld + kZurich},
    {"Move", Move(L"Paris", MovePlace::Top), kHead + kWorld + kZurich + kParis},
    {"Add", Add({L"Rome"}),
     kLibrary + "\r\n[Area.006]\r\nTitle=Rome\r\nLocal=Addon Scenery\\LIRF\r\nLayer=6\r\n"},
};

class VerbFaults : public testing::TestWithParam<VerbRun> {};

// Every file call fails in turn: the library is its old bytes or its whole new text, scenery.cfg
// stays, no handle stays open, and no temporary file stays but the leftover a failure kept from
// being cleared.
TEST_P(VerbFaults, EveryFailingCallLeavesTheOldOrTheWholeNewLibrary) {
    const VerbRun& verb = GetParam();
    // Its number 3 differs from any temporary name the edit itself would take, so its deletion can
    // be watched apart.
    const std::wstring leftover = L"Europe.cbi.3.sceneryswitch-tmp";
    MemoryFileSystem files;
    // The second lambda builds fresh files for each failing index, the third runs the verb on the
    // faulty wrapper, and the last checks the outcome.
    ForEachFailingCall(
        kErrorDiskFull,
        [&]() -> FileSystem& {
            // Assigns in place because the returned reference and the checks after the run must
            // see the same object.
            files = MemoryFileSystem();
            files.AddFile(kLibraryPath, kLibrary);
            files.AddFile(kConfig, kSource);
            files.AddFile(kFolder + L"\\" + leftover, "half a file");
            return files;
        },
        [&](FileSystem& faulty) { verb.run(faulty); },
        [&](const FaultRun& run) {
            // An empty message means the run succeeded despite the fault; the library then must be
            // the whole new text.
            EXPECT_EQ(files.Bytes(kLibraryPath), run.message.empty() ? verb.after : kLibrary)
                << run.message;
            EXPECT_EQ(files.Bytes(kConfig), kSource);
            // A failure at any call still closes every handle.
            EXPECT_EQ(files.OpenHandles(), 0u);
            std::set<std::wstring> names = files.Names(kFolder);
            // The leftover is not asserted when the run failed or when listing or deleting files
            // failed, as cleanup could not run; otherwise it must be gone.
            if (!run.message.empty() || run.failedCall.starts_with("ListFiles") ||
                run.failedCall.starts_with("Delete"))
                names.erase(leftover);
            // The history as it was after a failure; the old library in it after a success.
            std::set<std::wstring> expected{L"Europe.cbi", L"scenery.cfg"};
            if (run.message.empty()) {
                expected.insert(L"sceneryswitch history");
                // Exactly one kept file, holding the library's old bytes under its own name.
                const std::vector<HistoryEntry> entries = ListHistory(files, kFolder);
                ASSERT_EQ(entries.size(), 1u);
                EXPECT_EQ(entries[0].file, L"Europe.cbi");
                EXPECT_EQ(files.Bytes(entries[0].path), kLibrary);
                // A second file here would be a temporary file of the keep step left behind.
                EXPECT_EQ(files.Names(kHistory).size(), 1u) << "a temporary file stayed";
            }
            EXPECT_EQ(names, expected);
        });
}

// Another program writes the library between the edit's read and its replace, in the moment the
// edit lets go of the file: the edit refuses, and the other program's text stays.
class ChangedMeanwhile : public FaultyFileSystem {
public:
    // Wraps the memory files so other calls pass through FaultyFileSystem unchanged.
    explicit ChangedMeanwhile(MemoryFileSystem& files) : FaultyFileSystem(files), files_(files) {}
    SystemError OpenForReplacing(const std::wstring& path, FileHandle& file) override {
        // Fires once, at the first open for replacing the library: the clock moves forward and the
        // library is rewritten one CRLF longer, so both its time and size differ from what the
        // edit read.
        if (!changed_ && path == kLibraryPath) {
            changed_ = true;
            files_.now += 10'000'000;
            files_.AddFile(kLibraryPath, kLibrary + "\r\n");
        }
        // The open itself then goes through on the changed file.
        return FaultyFileSystem::OpenForReplacing(path, file);
    }

private:
    MemoryFileSystem& files_;
    bool changed_ = false;
};

TEST_P(VerbFaults, ALibraryChangedMeanwhileIsNotWritten) {
    MemoryFileSystem files;
    files.AddFile(kLibraryPath, kLibrary);
    files.AddFile(kConfig, kSource);
    ChangedMeanwhile changing(files);
    // The inner try checks the message and rethrows so EXPECT_THROW still sees the type.
    EXPECT_THROW(
        {
            try {
                GetParam().run(changing);
            } catch (const FileChangedError& error) {
                EXPECT_STREQ(error.what(), "Cannot replace C:\\FS9\\Europe.cbi: the file changed "
                                           "while it was being edited; nothing was written");
                throw;
            }
        },
        FileChangedError);
    // The text written meanwhile stays; the edit wrote nothing over it.
    EXPECT_EQ(files.Bytes(kLibraryPath), kLibrary + "\r\n");
    // No history and no temporary file: a refused write keeps no copy.
    EXPECT_EQ(files.Names(kFolder), (std::set<std::wstring>{L"Europe.cbi", L"scenery.cfg"}));
}

INSTANTIATE_TEST_SUITE_P(, VerbFaults, testing::ValuesIn(kVerbRuns), RowName);

// A broken file's title of megabytes, and its folder, are cut in every line that names the area, so
// that a message stays a line; the area keeps them whole.
TEST(EditMessages, AHugeTitleIsCutWhereALineNamesIt) {
    // Each million-character value would make a message line huge if shown whole.
    const std::string title(1'000'000, 'T');
    const std::string folder = "Addon Scenery\\" + std::string(1'000'000, 'F');
    const std::string huge = "[Area.007]\r\nTitle=" + title + "\r\nLocal=" + folder + "\r\n";
    MemoryFileSystem files;
    files.AddFile(kLibraryPath, kHead + kWorld + huge);
    files.AddFile(kConfig, kSource + huge);
    // kShownTitleLength - 1 letters plus the ellipsis make a title of exactly kShownTitleLength
    // characters.
    const std::wstring cutTitle = L"\"" + std::wstring(kShownTitleLength - 1, L'T') + L"\u2026\"";
    // "Addon Scenery\" is 14 characters, so 14 + (kShownFolderLength - 15) letters + the ellipsis
    // give exactly kShownFolderLength.
    const std::wstring cutFolder =
        L" (Addon Scenery\\" + std::wstring(kShownFolderLength - 15, L'F') + L"\u2026)";

    // The huge folder names the area, so matching must work on the full text even though the
    // message cuts it.
    const std::vector<std::wstring> lines = DescribeLibraryEdit(
        EditAreas(files, kFolder, kLibraryPath, AreaEdit::Disable, {FromAnsi(folder)}, kNow),
        L"Europe.cbi");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), L"Disabled " + cutTitle + cutFolder + L" in Europe.cbi");

    // With only Area.001 left, the copied area becomes [Area.002].
    files.AddFile(kLibraryPath, kHead + kWorld);
    const std::vector<AddedArea> added =
        AddAreas(files, kFolder, kLibraryPath, kConfig, {FromAnsi(folder)}, kNow);
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(DescribeAddedArea(added.front(), L"Europe.cbi"),
              L"Added " + cutTitle + cutFolder + L" to Europe.cbi as [Area.002]");
    // Only the description is cut; the title written to the library stays whole.
    EXPECT_NE(files.Bytes(kLibraryPath).find("Title=" + title + "\r\n"), std::string::npos);
}

// The editor's way: read, let the player edit for minutes with the file let go, then save; each
// save keeps the file it replaces, and a new library is written only where none is.
TEST(LibraryFile, SavesOnlyWhatItReadAndTellsAChangeApart) {
    MemoryFileSystem files;
    files.AddFile(kLibraryPath, kLibrary);
    // Loading reads and lets go of the file, so it is not held while the document is edited.
    LoadedLibrary loaded = LoadLibraryFile(files, kLibraryPath);
    EXPECT_EQ(files.OpenHandles(), 0u);
    // Removes the second area, Paris.
    loaded.document.Remove(1);
    // The stamp from the load is how the write tells that the file is still what was read.
    const LibraryWritten saved = WriteLibraryFile(
        files, kFolder, kLibraryPath, LibraryBytes(loaded.document), loaded.stamp, kNow);
    EXPECT_EQ(files.Bytes(kLibraryPath), kHead + kWorld + kZurich);
    // The returned stamp matches a fresh load, so the next save can pass it on.
    EXPECT_EQ(saved.stamp, LoadLibraryFile(files, kLibraryPath).stamp);
    ASSERT_TRUE(saved.kept);
    // The first kept copy gets number 1.
    EXPECT_EQ(saved.keptNumber, 1u);
    EXPECT_EQ(files.Bytes(saved.kept->path), kLibrary);

    // Saved again on the new stamp; then the file changes under the next edit.
    loaded.document.Remove(0);
    // Saving on the stamp of the previous save succeeds and keeps a second copy.
    const LibraryWritten again = WriteLibraryFile(files, kFolder, kLibraryPath,
                                                  LibraryBytes(loaded.document), saved.stamp, kNow);
    EXPECT_EQ(ListHistory(files, kFolder).size(), 2u);
    // New time and new bytes, as another program's write would leave them.
    files.now += 10'000'000;
    files.AddFile(kLibraryPath, "[Area.001]\r\n");
    EXPECT_THROW(WriteLibraryFile(files, kFolder, kLibraryPath, LibraryBytes(loaded.document),
                                  again.stamp, kNow),
                 FileChangedError);
    EXPECT_EQ(files.Bytes(kLibraryPath), "[Area.001]\r\n");
    // The refused save kept no copy and left no temporary file.
    EXPECT_EQ(ListHistory(files, kFolder).size(), 2u);
    EXPECT_EQ(files.Names(kFolder),
              (std::set<std::wstring>{L"Europe.cbi", L"sceneryswitch history"}));

    // A new library, which must still be missing.
    const std::wstring asia = kFolder + L"\\Asia.cbi";
    // No stamp means the file must not exist yet; a new file keeps nothing.
    const LibraryWritten made = WriteLibraryFile(files, kFolder, asia, kWorld, std::nullopt, kNow);
    EXPECT_EQ(files.Bytes(asia), kWorld);
    EXPECT_FALSE(made.kept);
    // Asia.cbi exists now, so the same call is refused and its text stays.
    EXPECT_THROW(WriteLibraryFile(files, kFolder, asia, kParis, std::nullopt, kNow),
                 FileChangedError);
    EXPECT_EQ(files.Bytes(asia), kWorld);
    EXPECT_EQ(ListHistory(files, kFolder).size(), 2u);
}

// Reading the new file's stamp back fails: the write went through all the same.
class NoStampAfterTheWrite : public FaultyFileSystem {
public:
    using FaultyFileSystem::FaultyFileSystem;
    // Records when a rename puts a file at the library's path.
    SystemError Rename(const std::wstring& from, const std::wstring& to) override {
        renamed_ = renamed_ || to == kLibraryPath;
        return FaultyFileSystem::Rename(from, to);
    }
    // Reads of the write time fail only after the new library is in place.
    SystemError GetLastWriteTime(FileHandle file, std::uint64_t& time) override {
        return renamed_ ? SystemError{kErrorAccessDenied}
                        : FaultyFileSystem::GetLastWriteTime(file, time);
    }

private:
    bool renamed_ = false;
};

TEST(LibraryFile, AWriteThatWentThroughIsOneEvenWhenItsStampCannotBeRead) {
    MemoryFileSystem files;
    files.AddFile(kLibraryPath, kLibrary);
    const LoadedLibrary loaded = LoadLibraryFile(files, kLibraryPath);
    NoStampAfterTheWrite faulty(files);
    const LibraryWritten written =
        WriteLibraryFile(faulty, kFolder, kLibraryPath, kWorld, loaded.stamp, kNow);
    EXPECT_EQ(files.Bytes(kLibraryPath), kWorld);
    // The stamp is built from the new size and a zero, since the time could not be read; the write
    // still counts, with its kept copy.
    EXPECT_EQ(written.stamp, (LibraryStamp{kWorld.size(), 0}));
    EXPECT_EQ(ListHistory(files, kFolder).size(), 1u);
}

TEST(LibraryFile, AHeldLibraryLetsOthersReadButNotWrite) {
    MemoryFileSystem files;
    files.AddFile(kLibraryPath, kLibrary);
    // Holds the library open while its document is edited.
    HeldLibrary held(files, kLibraryPath);
    FileHandle other = nullptr;
    // The hold lets other readers open the file.
    EXPECT_EQ(files.OpenForReading(kLibraryPath, other), 0u);
    files.Close(other);
    // Another writer is refused with a sharing violation.
    EXPECT_EQ(files.OpenForReplacing(kLibraryPath, other), kErrorSharingViolation);
    held.Document().SetActive(0, false);
    // Passing the hold lets the write replace the file the hold itself blocks.
    WriteLibraryFile(files, kFolder, kLibraryPath, LibraryBytes(held.Document()), held.Stamp(),
                     kNow, {.held = &held.Hold()});
    // No handle stays open after the write, the hold's included, though `held` is still in scope.
    EXPECT_EQ(files.OpenHandles(), 0u);
    EXPECT_NE(files.Bytes(kLibraryPath), kLibrary);
}

TEST(LibraryFile, AReadOnlyLibraryIsRefusedAsWindowsRefusesIt) {
    MemoryFileSystem files;
    // The file carries the read-only attribute, so replacing it must fail.
    files.AddFile(kLibraryPath, kLibrary, kAttributeReadOnly);
    LoadedLibrary loaded = LoadLibraryFile(files, kLibraryPath);
    loaded.document.Remove(0);
    // The access-denied message lists the causes Windows gives that code for.
    EXPECT_EQ(ErrorOf([&] {
                  WriteLibraryFile(files, kFolder, kLibraryPath, LibraryBytes(loaded.document),
                                   loaded.stamp, kNow);
              }),
              "Cannot replace C:\\FS9\\Europe.cbi: File access denied: it is read-only, another "
              "program has it open, or your account may not change files in its folder");
    // The refused write leaves the old bytes in place.
    EXPECT_EQ(files.Bytes(kLibraryPath), kLibrary);
}

} // namespace
