#include "scenery/switching/install.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "base/error.h"
#include "base/filesystem.h"
#include "base/widetext.h"
#include "support/errorof.h"
#include "support/faultyfilesystem.h"
#include "support/simulatorfolder.h"

namespace {

const std::string kOldConfig = "[Area.001]\r\nTitle=Default Terrain\r\nLayer=1\r\n";
const std::string kPreviousBackup = "an older backup\r\n";
// Numbered otherwise than install numbers it, its Layer= values in its file order.
const std::string kLibrary = "[Area.012]\nTitle=Addon Airport\nLayer=2\n"
                             "[Area.003]\nTitle=Default Terrain\nLayer=3\n";
const std::string kNewConfig = "[Area.001]\r\nTitle=Addon Airport\r\nLayer=1\r\n"
                               "[Area.002]\r\nTitle=Default Terrain\r\nLayer=2\r\n";

// A simulator folder with a scenery.cfg, the scenery.old of an earlier switch and a library.
struct Simulator : SimulatorFolder {
    explicit Simulator(bool withBackup = true) : SimulatorFolder(L"sceneryswitch-install") {
        WriteFileBytes(Config(), kOldConfig);
        if (withBackup)
            WriteFileBytes(Backup(), kPreviousBackup);
        WriteFileBytes(Library(), kLibrary);
    }
};

TEST(Install, InstallsTheLibraryAndKeepsTheOldFile) {
    for (const bool withBackup : {true, false}) {
        SCOPED_TRACE(withBackup ? "replacing scenery.old" : "no scenery.old yet");
        Simulator sim(withBackup);
        EXPECT_EQ(InstallSceneryLibrary(SystemFileSystem(), sim.folder.Path(), sim.Library()),
                  InstallOutcome::Installed);
        EXPECT_EQ(ReadFileBytes(sim.Config()), kNewConfig);
        EXPECT_EQ(ReadFileBytes(sim.Backup()), kOldConfig);
        EXPECT_EQ(sim.folder.Names(),
                  (std::set<std::wstring>{L"library.cbi", L"scenery.cfg", L"scenery.old"}));
    }
}

const std::string kReadOnly =
    "File access denied: it is read-only, another program has it open, or your account may not "
    "change files in its folder";
const std::string kHeld =
    "I/O error 32: another program has it open; close the simulator or the editor";

// What is refused, and why: every one leaves every file in the folder as it was.
struct Refusal {
    const char* name;
    std::function<void(Simulator&)> arrange;
    std::wstring library; // relative ones are taken in the folder
    std::string message;  // empty for an outcome without an error
    InstallOutcome outcome = InstallOutcome::Installed;
};

void PrintTo(const Refusal& c, std::ostream* os) {
    *os << c.name;
}

void Nothing(Simulator&) {}

const std::string kIsConfig =
    ": it is the scenery.cfg that a library replaces; name a .cbi library";
const std::string kIsBackup =
    ": it is the backup of the last switch; \"sceneryswitch-cli restore\" puts it back";

const Refusal kRefusals[] = {
    {"NoSceneryCfg", [](Simulator& sim) { DeleteFileW(sim.Config().c_str()); }, L"library.cbi", "",
     InstallOutcome::TargetMissing},
    {"AlreadyInstalled", [](Simulator& sim) { WriteFileBytes(sim.Config(), kNewConfig); },
     L"library.cbi", "", InstallOutcome::AlreadyInstalled},
    {"SceneryCfgByName", Nothing, L"scenery.cfg",
     "Cannot install {folder}\\scenery.cfg" + kIsConfig},
    {"SceneryCfgInAnotherCase", Nothing, L"SCENERY.Cfg",
     "Cannot install {folder}\\SCENERY.Cfg" + kIsConfig},
    {"SceneryCfgThroughAFolder",
     [](Simulator& sim) { CreateDirectoryW((sim.folder / L"sub").c_str(), nullptr); },
     L"sub/../scenery.cfg", "Cannot install {folder}\\scenery.cfg" + kIsConfig},
    {"SceneryCfgWithATrailingDot", Nothing, L"scenery.cfg.",
     "Cannot install {folder}\\scenery.cfg." + kIsConfig},
    {"SceneryOldByName", Nothing, L"scenery.old",
     "Cannot install {folder}\\scenery.old" + kIsBackup},
    {"SceneryOldInAnotherCase", Nothing, L".\\Scenery.OLD",
     "Cannot install {folder}\\Scenery.OLD" + kIsBackup},
    {"LibraryMissing", Nothing, L"gone.cbi",
     "Cannot find library gone.cbi in {folder}: File not found"},
    {"LibraryInAMissingFolder", Nothing, L"gone\\a.cbi",
     "Cannot find library a.cbi in {folder}\\gone: File not found"},
    {"LibraryIsAFolder",
     [](Simulator& sim) { CreateDirectoryW((sim.folder / L"dir.cbi").c_str(), nullptr); },
     L"dir.cbi", "Cannot open library {folder}\\dir.cbi: it is a folder"},
    {"LibraryHeldWithoutReadSharing", [](Simulator& sim) { sim.Hold(sim.Library(), 0); },
     L"library.cbi", "Cannot open library {folder}\\library.cbi: " + kHeld},
    {"NotASceneryLibrary",
     [](Simulator& sim) { WriteFileBytes(sim.Library(), std::string("\xff\xfe[\0A\0", 6)); },
     L"library.cbi", "library.cbi is saved as Unicode (UTF-16); save it as ANSI text"},
    {"LineEndsOfCrAlone",
     [](Simulator& sim) {
         WriteFileBytes(sim.Library(), "[Area.001]\rTitle=A\r[Area.002]\rTitle=B\r");
     },
     L"library.cbi",
     "library.cbi has line ends of CR alone (old Mac text) in line 1, which FS9 reads as one long "
     "line; save it with Windows line ends (CR LF)"},
    {"ReadOnlySceneryCfg", [](Simulator& sim) { SetReadOnly(sim.Config()); }, L"library.cbi",
     "Cannot replace {folder}\\scenery.cfg: " + kReadOnly},
    {"SceneryCfgHeldForReading", [](Simulator& sim) { sim.Hold(sim.Config(), FILE_SHARE_READ); },
     L"library.cbi", "Cannot replace {folder}\\scenery.cfg: " + kHeld},
    {"SceneryCfgSharedWithoutDelete",
     [](Simulator& sim) { sim.Hold(sim.Config(), FILE_SHARE_READ | FILE_SHARE_WRITE); },
     L"library.cbi", "Cannot replace {folder}\\scenery.cfg: " + kHeld},
    {"ReadOnlySceneryOld", [](Simulator& sim) { SetReadOnly(sim.Backup()); }, L"library.cbi",
     "Cannot replace {folder}\\scenery.old: " + kReadOnly},
    {"SceneryOldHeldForReading", [](Simulator& sim) { sim.Hold(sim.Backup(), FILE_SHARE_READ); },
     L"library.cbi", "Cannot replace {folder}\\scenery.old: " + kHeld},
    {"SceneryOldIsAFolder",
     [](Simulator& sim) {
         DeleteFileW(sim.Backup().c_str());
         CreateDirectoryW(sim.Backup().c_str(), nullptr);
         WriteFileBytes(sim.Backup() + L"\\scenery.cfg", kPreviousBackup);
     },
     L"library.cbi", "Cannot replace {folder}\\scenery.old: it is a folder; move or rename it"},
};

class InstallRefusal : public testing::TestWithParam<Refusal> {};

TEST_P(InstallRefusal, ChangesNoFile) {
    const Refusal& c = GetParam();
    Simulator sim;
    c.arrange(sim);
    const auto before = SnapshotFiles(sim.folder.Path());

    InstallOutcome outcome = InstallOutcome::Installed;
    EXPECT_EQ(ErrorOf([&] {
                  outcome = InstallSceneryLibrary(SystemFileSystem(), sim.folder.Path(), c.library);
              }),
              sim.Filled(c.message));
    if (c.message.empty()) {
        EXPECT_EQ(outcome, c.outcome);
    }
    EXPECT_EQ(SnapshotFiles(sim.folder.Path()), before);
}

INSTANTIATE_TEST_SUITE_P(OnRealFiles, InstallRefusal, testing::ValuesIn(kRefusals),
                         [](const testing::TestParamInfo<Refusal>& info) {
                             return std::string(info.param.name);
                         });

// The same file by a path whose text differs: a hard link, a path of the \\?\ kind, and under
// Wine the drive Z:, which shows the whole Unix tree.
TEST(Install, RefusesSceneryCfgAndOldByAnyPathToTheSameFile) {
    Simulator sim;
    ASSERT_TRUE(CreateHardLinkW((sim.folder / L"link.cbi").c_str(), sim.Config().c_str(), nullptr));
    std::vector<std::pair<std::wstring, std::string>> cases = {
        {sim.folder / L"link.cbi", kIsConfig},
        {L"\\\\?\\" + sim.Config(), kIsConfig},
        {L"\\\\?\\" + sim.Backup(), kIsBackup},
    };
    using UnixName = char*(__cdecl*)(const wchar_t*);
    // Through a function type of no arguments, which any function pointer may be cast to.
    if (const auto unixName = reinterpret_cast<UnixName>(reinterpret_cast<void (*)()>(
            GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")))) {
        const char* name = unixName(sim.Config().c_str());
        ASSERT_NE(name, nullptr);
        std::wstring onZ = L"Z:" + FromUtf8(name);
        std::replace(onZ.begin(), onZ.end(), L'/', L'\\');
        cases.push_back({onZ, kIsConfig});
    }
    const auto before = SnapshotFiles(sim.folder.Path());
    for (const auto& [path, why] : cases) {
        EXPECT_EQ(
            ErrorOf([&] { InstallSceneryLibrary(SystemFileSystem(), sim.folder.Path(), path); }),
            "Cannot install " + ToUtf8(path) + why);
    }
    EXPECT_EQ(SnapshotFiles(sim.folder.Path()), before);
}

// Fails each file call of an install in turn, with and without an earlier scenery.old, until a run
// meets no failure: a failed install leaves every file as it was and names the file it was about;
// one that goes on in spite of the failure leaves the whole new pair.
TEST(InstallFaults, AFailureAtAnyCallChangesNoFile) {
    for (const bool withBackup : {true, false}) {
        SCOPED_TRACE(withBackup ? "replacing scenery.old" : "no scenery.old yet");
        for (size_t failAt = 1;; ++failAt) {
            Simulator sim(withBackup);
            const auto before = SnapshotFiles(sim.folder.Path());
            FaultyFileSystem files(SystemFileSystem());
            files.FailCall(failAt, kErrorDiskFull);
            InstallOutcome outcome = InstallOutcome::Installed;
            const std::string message = ErrorOf(
                [&] { outcome = InstallSceneryLibrary(files, sim.folder.Path(), sim.Library()); });
            if (failAt > files.calls.size()) {
                EXPECT_EQ(outcome, InstallOutcome::Installed);
                EXPECT_GT(failAt, 30u) << "the install makes fewer calls than it should";
                break;
            }
            SCOPED_TRACE(files.calls[failAt - 1]);
            if (!message.empty() || outcome != InstallOutcome::Installed) {
                EXPECT_EQ(SnapshotFiles(sim.folder.Path()), before);
            } else {
                // The clearing of leftovers and the test for the installed library may fail
                // without harm: the install goes on.
                EXPECT_EQ(ReadFileBytes(sim.Config()), kNewConfig);
                EXPECT_EQ(ReadFileBytes(sim.Backup()), kOldConfig);
            }
            if (!message.empty()) {
                EXPECT_NE(message.find(ToUtf8(sim.folder.Path())), std::string::npos) << message;
            }
        }
    }
}

TEST(InstallFaults, WhenTheUndoFailsTooTheEarlierBackupStaysWhereNothingDeletesIt) {
    Simulator sim;
    std::vector<std::string> calls;
    {
        Simulator clean;
        FaultyFileSystem files(SystemFileSystem());
        InstallSceneryLibrary(files, clean.folder.Path(), clean.Library());
        calls = files.calls;
    }
    const auto commit = std::find(calls.begin(), calls.end(),
                                  "Rename scenery.cfg.1.sceneryswitch-tmp -> scenery.cfg");
    ASSERT_NE(commit, calls.end());
    FaultyFileSystem files(SystemFileSystem());
    const size_t at = size_t(commit - calls.begin()) + 1;
    files.FailCall(at, kErrorDiskFull);
    files.FailCall(at + 1, kErrorDiskFull); // the undo: the earlier backup back to scenery.old

    EXPECT_EQ(ErrorOf([&] { InstallSceneryLibrary(files, sim.folder.Path(), sim.Library()); }),
              sim.Filled("Cannot replace {folder}\\scenery.cfg: I/O error 112: the disk is full; "
                         "free some space on it, then try again; the earlier scenery.old is now "
                         "in {folder}\\scenery.old.1.sceneryswitch-previous"));
    EXPECT_EQ(ReadFileBytes(sim.Config()), kOldConfig);
    EXPECT_EQ(ReadFileBytes(sim.folder / L"scenery.old.1.sceneryswitch-previous"), kPreviousBackup);
    // The next install keeps it too: it is no temporary file of its own.
    EXPECT_EQ(InstallSceneryLibrary(SystemFileSystem(), sim.folder.Path(), sim.Library()),
              InstallOutcome::Installed);
    EXPECT_EQ(ReadFileBytes(sim.folder / L"scenery.old.1.sceneryswitch-previous"), kPreviousBackup);
}

} // namespace
