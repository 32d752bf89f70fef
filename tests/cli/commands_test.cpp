#include "cli/commands.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "base/widetext.h"
#include "cli/console.h"
#include "scenery/filesystem.h"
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

class CapturingConsole : public Console {
public:
    void Out(const std::wstring& line) override { out.push_back(line); }
    void Err(const std::wstring& line) override { err.push_back(line); }
    std::vector<std::wstring> out;
    std::vector<std::wstring> err;
};

// A simulator folder where Default.cbi is installed and scenery.old holds an earlier file; a
// folder "Half" with a scenery.cfg alone; a library outside.
struct Simulator {
    Simulator() {
        WriteFileBytes(sim / L"scenery.old", kPrevious);
        WriteFileBytes(sim / L"Default.cbi", kDefault);
        WriteFileBytes(sim / L"Europe.cbi", kEurope);
        std::filesystem::create_directories(sim / L"Scenery\\World\\scenery");
        std::filesystem::create_directories(sim / L"Half");
        WriteFileBytes(sim / L"Half\\scenery.cfg", kDefault);
        WriteFileBytes(outside / L"Other.cbi", kOther);
    }
    // `text` with {sim} and {outside} replaced by the folders' paths.
    std::wstring Filled(std::wstring text) const {
        for (const auto& [name, path] :
             {std::pair{L"{sim}", sim.path()}, std::pair{L"{outside}", outside.path()}})
            for (size_t at; (at = text.find(name)) != std::wstring::npos;)
                text.replace(at, std::wcslen(name), path);
        return text;
    }

    TempFolder sim{L"sceneryswitch-cli"};
    TempFolder outside{L"sceneryswitch-outside"};
};

struct CommandCase {
    const char* name;
    std::vector<std::wstring> arguments; // --folder {sim} is added in front
    int exitCode;
    std::vector<std::wstring> out;
    std::vector<std::wstring> err;
    std::string config = kDefault;  // scenery.cfg afterwards
    std::string backup = kPrevious; // scenery.old afterwards
    std::wstring created = L"";     // a file the command adds to the folder
    std::string createdBytes = "";
    std::string configBefore = kDefault; // scenery.cfg before
};

void PrintTo(const CommandCase& c, std::ostream* os) {
    *os << c.name;
}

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
     {L"sceneryswitch-cli: File not found."}},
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
     {L"sceneryswitch-cli: Cannot open file {sim}\\Half\\scenery.old."}},
    {"SaveAddsTheEnding",
     {L"save", L"Mine"},
     0,
     {L"Saved scenery.cfg as Mine.cbi"},
     {},
     kDefault,
     kPrevious,
     L"Mine.cbi",
     kDefault},
    {"SaveKeepsAnEnding",
     {L"save", L"{outside}\\Mine.txt"},
     0,
     {L"Saved scenery.cfg as {outside}\\Mine.txt"},
     {}},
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
     {L"Saved scenery.cfg as Europe.cbi"},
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
    {"CheckAMissingLibrary", {L"check", L"Asia"}, 3, {}, {L"sceneryswitch-cli: File not found."}},
    {"Status",
     {L"status"},
     0,
     {L"Simulator folder: {sim}", L"scenery.cfg: Default.cbi", L"scenery.old: no library"},
     {}},
    {"DiffOfTheSameAreas", {L"diff", L"Default"}, 0, {}, {}},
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
};

class CommandCases : public testing::TestWithParam<CommandCase> {};

TEST_P(CommandCases, PrintAndChangeOnlyWhatTheyShould) {
    const CommandCase& c = GetParam();
    Simulator simulator;
    WriteFileBytes(simulator.sim / L"scenery.cfg", c.configBefore);
    std::vector<std::wstring> arguments;
    // A later --folder in the row names another folder; the first one given counts then.
    const bool ownFolder =
        std::find(c.arguments.begin(), c.arguments.end(), L"--folder") != c.arguments.end();
    if (!ownFolder)
        arguments = {L"--folder", simulator.sim.path()};
    for (const std::wstring& argument : c.arguments)
        arguments.push_back(simulator.Filled(argument));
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
    EXPECT_EQ(ReadFileBytes(simulator.sim / L"scenery.cfg"), c.config);
    EXPECT_EQ(ReadFileBytes(simulator.sim / L"scenery.old"), c.backup);
    std::set<std::wstring> names = {L"Default.cbi", L"Europe.cbi",  L"Half",
                                    L"Scenery",     L"scenery.cfg", L"scenery.old"};
    if (!c.created.empty()) {
        names.insert(c.created);
        EXPECT_EQ(ReadFileBytes(simulator.sim / c.created), c.createdBytes);
    }
    EXPECT_EQ(simulator.sim.Names(), names);
}

INSTANTIATE_TEST_SUITE_P(OnRealFiles, CommandCases, testing::ValuesIn(kCommandCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Commands, ListMarkMovesWithInstallAndRestore) {
    Simulator simulator;
    WriteFileBytes(simulator.sim / L"scenery.cfg", kDefault);
    const std::wstring folder = simulator.sim.path();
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
