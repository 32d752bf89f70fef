#include "scenery/switching/save.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <functional>

#include "base/error.h"
#include "base/filesystem.h"
#include "base/widetext.h"
#include "support/errorof.h"
#include "support/faultyfilesystem.h"
#include "support/filetimes.h"
#include "support/fill.h"
#include "support/namedrows.h"
#include "support/simulatorfolder.h"

namespace {

// Bytes the renumbering would change: a save copies them as they are.
const std::string kConfig = "[area.7]\nTitle=Caf\xe9 \xc4rea\rLayer=9\r\n\x1a trailing";
const std::string kEarlier = "an earlier library\r\n";
// 2024-05-17 14:03:22, local time.
constexpr HistoryTime kNow = 13'360'428'202;

struct SaveFolder : SimulatorFolder {
    SaveFolder() : SimulatorFolder(L"sceneryswitch-save") { WriteFileBytes(Config(), kConfig); }
};

TEST(Save, CopiesSceneryCfgByteForByteWithItsTime) {
    SaveFolder sim;
    const std::wstring destination = sim.folder / L"Mine.cbi";
    EXPECT_EQ(
        SaveSceneryConfiguration(SystemFileSystem(), sim.folder.Path(), destination, false, kNow),
        SaveOutcome::Saved);
    EXPECT_EQ(ReadFileBytes(destination), kConfig);
    EXPECT_EQ(ReadFileBytes(sim.Config()), kConfig);
    EXPECT_EQ(sim.folder.Names(), (std::set<std::wstring>{L"Mine.cbi", L"scenery.cfg"}));
    EXPECT_EQ(LastWriteTime(SystemFileSystem(), destination),
              LastWriteTime(SystemFileSystem(), sim.Config()));
}

// Every other case: the outcome or message, and whether the destination then holds the copy.
struct SaveCase {
    const char* name;
    std::wstring destination; // in the folder
    std::function<void(SaveFolder&)> arrange;
    bool overwrite;
    SaveOutcome outcome; // when `message` is empty
    std::string message;
    bool saved;
};

void Earlier(SaveFolder& sim) {
    WriteFileBytes(sim.folder / L"Mine.cbi", kEarlier);
}

const SaveCase kSaveCases[] = {
    {"ExistingFileIsKept", L"Mine.cbi", Earlier, false, SaveOutcome::DestinationExists, "", false},
    {"ExistingFileIsReplacedWithOverwrite", L"Mine.cbi", Earlier, true, SaveOutcome::Saved, "",
     true},
    {"ReadOnlyFileIsKeptEvenWithOverwrite", L"Mine.cbi",
     [](SaveFolder& sim) {
         Earlier(sim);
         SetReadOnly(sim.folder / L"Mine.cbi");
     },
     true, SaveOutcome::Saved,
     "Cannot replace {folder}\\Mine.cbi: File access denied: it is read-only, another program has "
     "it open, or your account may not change files in its folder",
     false},
    {"NotALibraryName", L"fs9.exe",
     [](SaveFolder& sim) { WriteFileBytes(sim.folder / L"fs9.exe", kEarlier); }, true,
     SaveOutcome::Saved, "Cannot save as {folder}\\fs9.exe: a library's name ends in .cbi", false},
    {"FolderOfThatName", L"Mine.cbi",
     [](SaveFolder& sim) { CreateDirectoryW((sim.folder / L"Mine.cbi").c_str(), nullptr); }, true,
     SaveOutcome::Saved, "Cannot create file {folder}\\Mine.cbi: it is a folder", false},
    {"NoSceneryCfg", L"Mine.cbi", [](SaveFolder& sim) { DeleteFileW(sim.Config().c_str()); }, false,
     SaveOutcome::TargetMissing, "", false},
    {"MissingFolder", L"gone\\Mine.cbi", [](SaveFolder&) {}, false, SaveOutcome::Saved,
     "Cannot write {folder}\\gone\\Mine.cbi: Invalid filename", false},
    {"DeviceName", L"nul.cbi", [](SaveFolder&) {}, false, SaveOutcome::Saved,
     "Windows cannot hold a file named \"nul.cbi\": NUL is the name of a device", false},
    {"ForbiddenCharacter", L"a|b.cbi", [](SaveFolder&) {}, true, SaveOutcome::Saved,
     "Windows cannot hold a file named \"a|b.cbi\": it holds the character |", false},
};

class SaveCases : public testing::TestWithParam<SaveCase> {};

TEST_P(SaveCases, WriteOnlyAWholeCopyAndOnlyWhereAllowed) {
    const SaveCase& c = GetParam();
    SaveFolder sim;
    c.arrange(sim);
    const std::wstring destination = sim.folder / c.destination;
    const std::string before = ReadFileBytes(destination);
    auto namesAfter = sim.folder.Names();
    // A library it replaces is kept in the history first.
    std::uint32_t attributes = 0;
    if (SystemFileSystem().GetAttributes(destination, attributes) == 0 &&
        (attributes & kAttributeDirectory) == 0)
        namesAfter.insert(std::wstring(kHistoryFolderName));
    namesAfter.insert(std::wstring(c.destination));

    SaveOutcome outcome = SaveOutcome::Saved;
    const std::string expected = Filled(c.message, {{L"{folder}", sim.folder.Path()}});
    EXPECT_EQ(ErrorOf([&] {
                  outcome = SaveSceneryConfiguration(SystemFileSystem(), sim.folder.Path(),
                                                     destination, c.overwrite, kNow);
              }),
              expected);
    if (c.message.empty()) {
        EXPECT_EQ(outcome, c.outcome);
    }
    EXPECT_EQ(ReadFileBytes(destination), c.saved ? kConfig : before);
    if (c.saved) {
        EXPECT_EQ(sim.folder.Names(), namesAfter) << "a temporary file was left behind";
    }
}

INSTANTIATE_TEST_SUITE_P(OnRealFiles, SaveCases, testing::ValuesIn(kSaveCases), RowName);

TEST(Save, RefusedNamesWriteNothing) {
    for (const wchar_t* name : {L"CON", L"com1.cbi", L"what?.cbi", L"dot.", L"tab\t.cbi"}) {
        SCOPED_TRACE(ToUtf8(name));
        SaveFolder sim;
        FaultyFileSystem files(SystemFileSystem());
        EXPECT_NE(ErrorOf([&] {
                      SaveSceneryConfiguration(files, sim.folder.Path(), sim.folder / name, true,
                                               kNow);
                  }),
                  "");
        EXPECT_TRUE(files.calls.empty()) << "the name is refused before any file call";
    }
}

} // namespace
