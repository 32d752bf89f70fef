#include "cli/commands.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "base/filesystem.h"
#include "base/widetext.h"
#include "cli/console.h"
#include "support/fill.h"
#include "support/namedrows.h"
#include "support/tempfolder.h"
#include "version.h"

namespace {

const std::string kDefault = "[Area.001]\r\nTitle=Default\r\nLocal=Scenery\\World\r\nLayer=1\r\n";
const std::string kEurope = "[Area.005]\nTitle=Europe\nLocal=Scenery\\EURE\nLayer=5\n"
                            "[Area.009]\nTitle=Alps\nlocal=Scenery\\World\nLayer=9\n";
const std::string kEuropeInstalled =
    "[Area.001]\r\nTitle=Europe\r\nLocal=Scenery\\EURE\r\nLayer=1\r\n"
    "[Area.002]\r\nTitle=Alps\r\nlocal=Scenery\\World\r\nLayer=2\r\n";
const std::string kPrevious = "[Area.001]\r\nTitle=Previous\r\nLayer=1\r\n";
const std::string kOther = "[Area.001]\r\nTitle=Other\r\nLocal=Scenery\\World\r\n";
// As an add-on installer leaves scenery.cfg: an area that no library holds.
const std::string kDefaultAndRome =
    kDefault + "[Area.002]\r\nTitle=LIRF Rome\r\nLocal=Addon Scenery\\LIRF\r\nLayer=2\r\n";

// kDefaultAndRome after FS9's Scenery Library put Rome below Default: by their Layer= values alone.
const std::string kRomeBelowDefault =
    "[Area.001]\r\nTitle=Default\r\nLocal=Scenery\\World\r\nLayer=2\r\n"
    "[Area.002]\r\nTitle=LIRF Rome\r\nLocal=Addon Scenery\\LIRF\r\nLayer=1\r\n";

class CapturingConsole : public Console {
public:
    void Out(const std::wstring& line) override { out.push_back(line); }
    void Err(const std::wstring& line) override { err.push_back(line); }
    std::vector<std::wstring> out;
    std::vector<std::wstring> err;
};

// A simulator folder where Default.cbi is installed and scenery.old holds an earlier file, beside
// the simulator's program; a folder "Half" with a scenery.cfg alone; a library outside.
struct Simulator {
    Simulator() {
        WriteFileBytes(sim / L"fs9.exe", "MZ the simulator");
        WriteFileBytes(sim / L"scenery.cfg", kDefault);
        WriteFileBytes(sim / L"scenery.old", kPrevious);
        WriteFileBytes(sim / L"Default.cbi", kDefault);
        WriteFileBytes(sim / L"Europe.cbi", kEurope);
        std::filesystem::create_directories(sim / L"Scenery\\World\\scenery");
        std::filesystem::create_directories(sim / L"Half");
        WriteFileBytes(sim / L"Half\\scenery.cfg", kDefault);
        WriteFileBytes(outside / L"Other.cbi", kOther);
    }
    // `text` with {sim} and {outside} replaced by the folders' paths.
    std::wstring Filled(const std::wstring& text) const {
        return ::Filled(text, {{L"{sim}", sim.Path()}, {L"{outside}", outside.Path()}});
    }

    ~Simulator() {
        if (lock != INVALID_HANDLE_VALUE)
            CloseHandle(lock);
    }
    // Another program reading `name` and letting others only read it, as an editor does.
    void Hold(const std::wstring& name) {
        lock = CreateFileW((sim / name).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                           OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(lock, INVALID_HANDLE_VALUE);
    }

    TempFolder sim{L"sceneryswitch-cli"};
    TempFolder outside{L"sceneryswitch-outside"};
    HANDLE lock = INVALID_HANDLE_VALUE;
};

struct CommandCase {
    const char* name;
    std::vector<std::wstring> arguments; // --folder {sim} is added in front
    int exitCode;
    std::vector<std::wstring> out = {};
    std::vector<std::wstring> err = {};
    std::string config = kDefault;  // scenery.cfg afterwards
    std::string backup = kPrevious; // scenery.old afterwards
    std::wstring created = L"";     // a file the command adds to the folder
    std::string createdBytes = "";
    std::string configBefore = kDefault; // scenery.cfg before
    std::function<void(Simulator&)> arrange = nullptr;
};

const std::wstring kUsage = L"Usage: sceneryswitch-cli [--folder DIR] [--force] COMMAND [LIBRARY]";
const std::wstring kTryHelp = L"Try 'sceneryswitch-cli --help' for more.";

const CommandCase kCommandCases[] = {
    {"ListMarksTheInstalledLibrary", {L"list"}, 0, {L"* Default.cbi", L"  Europe.cbi"}, {}},
    {"InstallByName",
     {L"install", L"Europe"},
     0,
     {L"Installed Europe.cbi as scenery.cfg, original file saved as scenery.old"},
     {},
     kEuropeInstalled,
     kDefault},
    {"InstallByNameInAnyCaseWithEnding",
     {L"install", L"EUROPE.cbi"},
     0,
     {L"Installed Europe.cbi as scenery.cfg, original file saved as scenery.old"},
     {},
     kEuropeInstalled,
     kDefault},
    {"InstallByPath",
     {L"install", L"{outside}\\Other"},
     0,
     {L"Installed {outside}\\Other.cbi as scenery.cfg, original file saved as scenery.old"},
     {},
     kOther,
     kDefault},
    {"InstallOfAMissingLibraryChangesNothing",
     {L"install", L"Asia"},
     3,
     {},
     {L"sceneryswitch-cli: Cannot find library Asia.cbi in {sim}: File not found."}},
    {"InstallRefusesToLeaveAnAreaOnlyInSceneryOld",
     {L"install", L"Europe"},
     3,
     {},
     {L"sceneryswitch-cli: scenery.cfg holds 1 area that no library holds; the switch would leave "
      L"it only in scenery.old:",
      L"  [Area.002] \"LIRF Rome\" (Addon Scenery\\LIRF)",
      L"'save NAME' keeps the whole scenery.cfg as the library NAME.cbi;",
      L"'add LIBRARY AREA' copies an area into a library;",
      L"--force installs anyway, and scenery.cfg is kept as scenery.old until the next switch."},
     kDefaultAndRome,
     kPrevious,
     L"",
     "",
     kDefaultAndRome},
    {"InstallWithForceKeepsTheAreaInSceneryOld",
     {L"install", L"Europe", L"--force"},
     0,
     {L"Installed Europe.cbi as scenery.cfg, original file saved as scenery.old"},
     {},
     kEuropeInstalled,
     kDefaultAndRome,
     L"",
     "",
     kDefaultAndRome},
    {"InstallWithoutSceneryCfg",
     {L"--folder", L"{sim}\\Scenery", L"install", L"Europe"},
     3,
     {},
     {L"sceneryswitch-cli: Wrong FS Folder."}},
    {"Restore",
     {L"restore"},
     0,
     {L"Restored scenery.old as scenery.cfg, the replaced file is now scenery.old"},
     {},
     kPrevious,
     kDefault},
    {"RestoreWithoutSceneryOld",
     {L"--folder", L"{sim}\\Half", L"restore"},
     3,
     {},
     {L"sceneryswitch-cli: Cannot open file {sim}\\Half\\scenery.old: there is no backup to "
      L"restore; a switch makes one."}},
    {"SaveAddsTheEnding",
     {L"save", L"Mine"},
     0,
     {L"Saved scenery.cfg as {sim}\\Mine.cbi"},
     {},
     kDefault,
     kPrevious,
     L"Mine.cbi",
     kDefault},
    {"SaveWritesTheAreasInLayerOrder",
     {L"save", L"Mine"},
     0,
     {L"Saved scenery.cfg as {sim}\\Mine.cbi"},
     {},
     kRomeBelowDefault,
     kPrevious,
     L"Mine.cbi",
     "[Area.002]\r\nTitle=LIRF Rome\r\nLocal=Addon Scenery\\LIRF\r\nLayer=1\r\n"
     "[Area.001]\r\nTitle=Default\r\nLocal=Scenery\\World\r\nLayer=2\r\n",
     kRomeBelowDefault},
    {"DiffTakesSceneryCfgInLayerOrder",
     {L"diff", L"Both"},
     1,
     {L"> \"LIRF Rome\" (Addon Scenery\\LIRF): moved from area 2 to 1"},
     {},
     kRomeBelowDefault,
     kPrevious,
     L"Both.cbi",
     kDefaultAndRome,
     kRomeBelowDefault,
     [](Simulator& s) {
         WriteFileBytes(s.sim / L"Both.cbi", kDefaultAndRome);
     }},
    {"SaveDoesNotOverwrite",
     {L"save", L"Europe"},
     3,
     {},
     {L"sceneryswitch-cli: Cannot create file {sim}\\Europe.cbi: it exists already; --force "
      L"overwrites it."},
     kDefault,
     kPrevious,
     L"Europe.cbi",
     kEurope},
    {"SaveOverwritesWithForce",
     {L"save", L"Europe", L"--force"},
     0,
     {L"Saved scenery.cfg as {sim}\\Europe.cbi"},
     {},
     kDefault,
     kPrevious,
     L"Europe.cbi",
     kDefault},
    {"SaveRefusesADeviceName",
     {L"save", L"LPT1"},
     3,
     {},
     {L"sceneryswitch-cli: Windows cannot hold a file named \"LPT1.cbi\": LPT1 is the name of a "
      L"device."}},
    {"CheckTheInstalledOne", {L"check"}, 0, {L"1 area, no problems"}, {}},
    {"CheckALibraryWithProblems",
     {L"check", L"europe"},
     1,
     {L"[Area.005] \"Europe\": Local=Scenery\\EURE does not exist", L"2 areas, 1 problem"},
     {}},
    {"CheckAMissingLibrary",
     {L"check", L"Asia"},
     3,
     {},
     {L"sceneryswitch-cli: Cannot find library Asia.cbi in {sim}: File not found."}},
    {"Status",
     {L"status"},
     0,
     {L"Simulator folder: {sim}", L"scenery.cfg: Default.cbi", L"scenery.old: no library"},
     {}},
    {"DiffOfTheSameAreas", {L"diff", L"Default"}, 0, {}, {}},
    {"DiffOfAMissingLibrary",
     {L"diff", L"Asia"},
     3,
     {},
     {L"sceneryswitch-cli: Cannot find library Asia.cbi in {sim}: File not found."}},
    {"AddToAMissingLibrary",
     {L"add", L"Asia", L"Rome"},
     3,
     {},
     {L"sceneryswitch-cli: Cannot find library Asia.cbi in {sim}: File not found."}},
    {"AddFromAMissingSource",
     {L"add", L"Europe", L"Rome", L"--from", L"Asia"},
     3,
     {},
     {L"sceneryswitch-cli: Cannot find library Asia.cbi in {sim}: File not found."}},
    {"DiffFindsDifferences", {L"diff", L"Europe"}, 1, {L"- \"Europe\" (Scenery\\EURE)"}, {}},
    {"AddCopiesAnAreaToTheEndOfALibrary",
     {L"add", L"Europe", L"lirf rome"},
     0,
     {L"Added \"LIRF Rome\" (Addon Scenery\\LIRF) to Europe.cbi as [Area.010]"},
     {},
     kDefaultAndRome,
     kPrevious,
     L"Europe.cbi",
     kEurope + "\r\n[Area.010]\r\nTitle=LIRF Rome\r\nLocal=Addon Scenery\\LIRF\r\nLayer=10\r\n",
     kDefaultAndRome},
    {"NoSuchFolder",
     {L"--folder", L"{sim}\\Nowhere", L"list"},
     3,
     {},
     {L"sceneryswitch-cli: Wrong FS Folder."}},
    {"UsageError",
     {L"list", L"Europe"},
     2,
     {},
     {L"sceneryswitch-cli: too many arguments: Europe", kUsage, kTryHelp}},
    {"Version",
     {L"--version"},
     0,
     {L"sceneryswitch-cli " + FromUtf8(SCENERYSWITCH_VERSION_TEXT)},
     {}},
    {"ListWithoutSceneryCfg",
     {L"--folder", L"{sim}\\Scenery", L"list"},
     3,
     {},
     {L"sceneryswitch-cli: Wrong FS Folder."}},
    // Installs that are refused before anything is written.
    {"InstallTheInstalledOneChangesNothing",
     {L"install", L"default"},
     0,
     {L"Default.cbi is installed already; nothing changed"},
     {}},
    {.name = "InstallSceneryCfg",
     .arguments = {L"install", L"scenery.cfg"},
     .exitCode = 3,
     .err = {L"sceneryswitch-cli: Cannot install {sim}\\scenery.cfg: it is the scenery.cfg that a "
             L"library replaces; name a .cbi library."}},
    {.name = "InstallSceneryOldByAnotherPath",
     .arguments = {L"install", L"{sim}/Half/../scenery.old"},
     .exitCode = 3,
     .err = {L"sceneryswitch-cli: Cannot install {sim}\\scenery.old: it is the backup of the last "
             L"switch; \"sceneryswitch-cli restore\" puts it back."}},
    {.name = "InstallAFileThatIsNoLibrary",
     .arguments = {L"install", L"Empty"},
     .exitCode = 3,
     .err = {L"sceneryswitch-cli: Empty.cbi is empty: a scenery library holds at least one [Area] "
             L"section."},
     .arrange =
         [](Simulator& s) {
             WriteFileBytes(s.sim / L"Empty.cbi", "");
         }},
    {.name = "InstallOverAReadOnlySceneryCfg",
     .arguments = {L"install", L"Europe"},
     .exitCode = 3,
     .err = {L"sceneryswitch-cli: Cannot replace {sim}\\scenery.cfg: File access denied: it is "
             L"read-only, another program has it open, or your account may not change files in its "
             L"folder."},
     .arrange =
         [](Simulator& s) {
             SetReadOnly(s.sim / L"scenery.cfg");
         }},
    {.name = "InstallOverAHeldSceneryCfg",
     .arguments = {L"install", L"Europe"},
     .exitCode = 3,
     .err = {L"sceneryswitch-cli: Cannot replace {sim}\\scenery.cfg: I/O error 32: another "
             L"program has it open; close the simulator or the editor."},
     .arrange =
         [](Simulator& s) {
             s.Hold(L"scenery.cfg");
         }},
    {.name = "InstallOverAHeldSceneryOld",
     .arguments = {L"install", L"Europe"},
     .exitCode = 3,
     .err = {L"sceneryswitch-cli: Cannot replace {sim}\\scenery.old: I/O error 32: another "
             L"program has it open; close the simulator or the editor."},
     .arrange =
         [](Simulator& s) {
             s.Hold(L"scenery.old");
         }},
    {.name = "RestoreOverAReadOnlySceneryOld",
     .arguments = {L"restore"},
     .exitCode = 3,
     .err = {L"sceneryswitch-cli: Cannot replace {sim}\\scenery.old: File access denied: it is "
             L"read-only, another program has it open, or your account may not change files in its "
             L"folder."},
     .arrange =
         [](Simulator& s) {
             SetReadOnly(s.sim / L"scenery.old");
         }},
    // The names save accepts: always a library in the simulator folder.
    {.name = "SaveKeepsTheEndingInAnyCase",
     .arguments = {L"save", L"Mine.CBI"},
     .exitCode = 0,
     .out = {L"Saved scenery.cfg as {sim}\\Mine.CBI"},
     .created = L"Mine.CBI",
     .createdBytes = kDefault},
    {.name = "SaveAddsTheEndingToAnother",
     .arguments = {L"save", L"Mine.txt"},
     .exitCode = 0,
     .out = {L"Saved scenery.cfg as {sim}\\Mine.txt.cbi"},
     .created = L"Mine.txt.cbi",
     .createdBytes = kDefault},
    {.name = "SaveAsSceneryOldWritesALibrary",
     .arguments = {L"save", L"scenery.old", L"--force"},
     .exitCode = 0,
     .out = {L"Saved scenery.cfg as {sim}\\scenery.old.cbi"},
     .created = L"scenery.old.cbi",
     .createdBytes = kDefault},
    {.name = "SaveAsTheProgramWritesALibrary",
     .arguments = {L"save", L"fs9.exe", L"--force"},
     .exitCode = 0,
     .out = {L"Saved scenery.cfg as {sim}\\fs9.exe.cbi"},
     .created = L"fs9.exe.cbi",
     .createdBytes = kDefault},
    {.name = "SaveOutsideTheFolder",
     .arguments = {L"save", L"..\\Mine"},
     .exitCode = 3,
     .err = {L"sceneryswitch-cli: Cannot save as ..\\Mine: give a name without a folder or "
             L"drive; libraries are saved in the simulator folder."}},
    {.name = "SaveInASubfolder",
     .arguments = {L"save", L"Half/Mine.cbi"},
     .exitCode = 3,
     .err = {L"sceneryswitch-cli: Cannot save as Half/Mine.cbi: give a name without a folder or "
             L"drive; libraries are saved in the simulator folder."}},
    {.name = "SaveOnADrive",
     .arguments = {L"save", L"C:Mine"},
     .exitCode = 3,
     .err = {L"sceneryswitch-cli: Cannot save as C:Mine: give a name without a folder or drive; "
             L"libraries are saved in the simulator folder."}},
    {.name = "SaveToAFullPath",
     .arguments = {L"save", L"{outside}\\Mine.cbi"},
     .exitCode = 3,
     .err = {L"sceneryswitch-cli: Cannot save as {outside}\\Mine.cbi: give a name without a "
             L"folder or drive; libraries are saved in the simulator folder."}},
    {.name = "SaveAsDotDot",
     .arguments = {L"save", L".."},
     .exitCode = 3,
     .err = {L"sceneryswitch-cli: Cannot save as ..: give a name without a folder or drive; "
             L"libraries are saved in the simulator folder."}},
    {.name = "SaveOverAReadOnlyLibrary",
     .arguments = {L"save", L"Europe", L"--force"},
     .exitCode = 3,
     .err = {L"sceneryswitch-cli: Cannot replace {sim}\\Europe.cbi: File access denied: it is "
             L"read-only, another program has it open, or your account may not change files in its "
             L"folder."},
     .arrange =
         [](Simulator& s) {
             SetReadOnly(s.sim / L"Europe.cbi");
         }},
    {.name = "SaveOverAFolder",
     .arguments = {L"save", L"Dir", L"--force"},
     .exitCode = 3,
     .err = {L"sceneryswitch-cli: Cannot create file {sim}\\Dir.cbi: it is a folder."},
     .arrange =
         [](Simulator& s) {
             std::filesystem::create_directory(s.sim / L"Dir.cbi");
         }},
};

class CommandCases : public testing::TestWithParam<CommandCase> {};

TEST_P(CommandCases, PrintAndChangeOnlyWhatTheyShould) {
    const CommandCase& c = GetParam();
    Simulator simulator;
    WriteFileBytes(simulator.sim / L"scenery.cfg", c.configBefore);
    if (c.arrange)
        c.arrange(simulator);
    std::vector<std::wstring> arguments;
    // A later --folder in the row names another folder; the first one given counts then.
    const bool ownFolder =
        std::find(c.arguments.begin(), c.arguments.end(), L"--folder") != c.arguments.end();
    if (!ownFolder)
        arguments = {L"--folder", simulator.sim.Path()};
    for (const std::wstring& argument : c.arguments)
        arguments.push_back(simulator.Filled(argument));
    // Every file's bytes, so that a refusal is seen to change none of them.
    auto expected = SnapshotFiles(simulator.sim.Path());
    const auto outsideBefore = SnapshotFiles(simulator.outside.Path());
    expected[L"scenery.cfg"] = c.config;
    expected[L"scenery.old"] = c.backup;
    if (!c.created.empty())
        expected[c.created] = c.createdBytes;
    CapturingConsole console;

    EXPECT_EQ(RunCommandLine(arguments, SystemFileSystem(), console), c.exitCode);

    std::vector<std::wstring> out;
    std::vector<std::wstring> err;
    for (const std::wstring& line : c.out)
        out.push_back(simulator.Filled(line));
    for (const std::wstring& line : c.err)
        err.push_back(simulator.Filled(line));
    EXPECT_EQ(console.out, out);
    EXPECT_EQ(console.err, err);
    EXPECT_EQ(SnapshotFiles(simulator.sim.Path()), expected);
    EXPECT_EQ(SnapshotFiles(simulator.outside.Path()), outsideBefore);
}

INSTANTIATE_TEST_SUITE_P(OnRealFiles, CommandCases, testing::ValuesIn(kCommandCases), RowName);

TEST(Commands, ListMarkMovesWithInstallAndRestore) {
    Simulator simulator;
    const std::wstring folder = simulator.sim.Path();
    const auto list = [&] {
        CapturingConsole console;
        RunCommandLine({L"--folder", folder, L"list"}, SystemFileSystem(), console);
        return console.out;
    };
    const auto run = [&](std::vector<std::wstring> arguments) {
        CapturingConsole console;
        arguments.insert(arguments.begin(), {L"--folder", folder});
        return RunCommandLine(arguments, SystemFileSystem(), console);
    };
    EXPECT_EQ(list(), (std::vector<std::wstring>{L"* Default.cbi", L"  Europe.cbi"}));
    EXPECT_EQ(run({L"install", L"Europe"}), 0);
    EXPECT_EQ(list(), (std::vector<std::wstring>{L"  Default.cbi", L"* Europe.cbi"}));
    EXPECT_EQ(run({L"restore"}), 0);
    EXPECT_EQ(list(), (std::vector<std::wstring>{L"* Default.cbi", L"  Europe.cbi"}));
    EXPECT_EQ(run({L"restore"}), 0);
    EXPECT_EQ(list(), (std::vector<std::wstring>{L"  Default.cbi", L"* Europe.cbi"}));
    // Nothing matches a scenery.cfg edited by hand: no mark.
    WriteFileBytes(simulator.sim / L"scenery.cfg", kDefault + "\r\n");
    EXPECT_EQ(list(), (std::vector<std::wstring>{L"  Default.cbi", L"  Europe.cbi"}));
}

} // namespace
