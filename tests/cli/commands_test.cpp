#include "cli/commands.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <regex>

#include "base/filesystem.h"
#include "base/launcher.h"
#include "base/widetext.h"
#include "cli/console.h"
#include "scenery/switching/history.h"
#include "support/bglwriter.h"
#include "support/faultyfilesystem.h"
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
// An earlier file whose area Default.cbi holds too.
const std::string kPrevious = "[Area.001]\r\nTitle=Previous\r\nLocal=Scenery\\World\r\nLayer=1\r\n";
const std::string kOther = "[Area.001]\r\nTitle=Other\r\nLocal=Scenery\\World\r\n";
// As an add-on installer leaves scenery.cfg: an area that no library holds.
const std::string kDefaultAndRome =
    kDefault + "[Area.002]\r\nTitle=LIRF Rome\r\nLocal=Addon Scenery\\LIRF\r\nLayer=2\r\n";

// The same with a blank line after each area, as FS9 writes them.
const std::string kSpacedAndRome =
    kDefault + "\r\n[Area.002]\r\nTitle=LIRF Rome\r\nLocal=Addon Scenery\\LIRF\r\nLayer=2\r\n\r\n";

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

// Records what would start, and answers with `error`.
class RecordingLauncher : public Launcher {
public:
    SystemError Start(const std::wstring& program, const std::wstring& folder) override {
        started = program;
        startedIn = folder;
        return error;
    }
    SystemError error = 0;
    std::wstring started;
    std::wstring startedIn;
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
    bool startsSimulator = false; // fs9.exe was started, in the simulator folder
    SystemError startError = 0;   // what starting it meets
    std::vector<std::vector<std::wstring>> earlier = {}; // commands run first, each with exit 0
    // The history afterwards, newest first: what each entry was, and its bytes.
    std::vector<std::pair<std::wstring, std::string>> history = {};
};

// What install and restore keep of the fixture's scenery.cfg and scenery.old, newest first.
const std::vector<std::pair<std::wstring, std::string>> kBothKept = {
    {L"scenery.cfg (Default.cbi)", kDefault}, {L"scenery.old (no library)", kPrevious}};
// After install --force and restore, with the installer's area in scenery.cfg first.
const std::vector<std::pair<std::wstring, std::string>> kAfterForceAndRestore = {
    {L"scenery.cfg (Europe.cbi)", kEuropeInstalled},
    {L"scenery.old (no library)", kDefaultAndRome},
    {L"scenery.cfg (no library)", kDefaultAndRome},
    {L"scenery.old (no library)", kPrevious}};

// An installer added an area to scenery.cfg after Default.cbi was installed over scenery.old.
void AfterAnInstaller(Simulator& simulator) {
    WriteFileBytes(simulator.sim / L"scenery.old", kDefault);
}

const std::wstring kUsage = L"Usage: sceneryswitch-cli [--folder DIR] [--force] COMMAND [LIBRARY]";
const std::wstring kTryHelp = L"Try 'sceneryswitch-cli --help' for more.";

void AddNewSceneryCfg(Simulator& s) {
    WriteFileBytes(s.sim / L"NewScenery.cfg", kDefaultAndRome);
}

const std::vector<std::wstring> kNewSceneryRefusal = {
    L"sceneryswitch-cli: {sim}\\NewScenery.cfg stands beside scenery.cfg: FS9 is reported to put "
    L"it in place at its next start, which would undo this switch.",
    L"Start FS9 once and close it, then switch;",
    L"or remove NewScenery.cfg to drop those Scenery Library changes;",
    L"or use --force to switch anyway."};

const CommandCase kCommandCases[] = {
    {"ListMarksTheInstalledLibrary", {L"list"}, 0, {L"* Default.cbi", L"  Europe.cbi"}, {}},
    // Both files the install replaces or drops are kept in the history first.
    {.name = "InstallByName",
     .arguments = {L"install", L"Europe"},
     .exitCode = 0,
     .out = {L"Installed Europe.cbi as scenery.cfg, original file saved as scenery.old"},
     .config = kEuropeInstalled,
     .backup = kDefault,
     .history = kBothKept},
    {.name = "InstallByNameInAnyCaseWithEnding",
     .arguments = {L"install", L"EUROPE.cbi"},
     .exitCode = 0,
     .out = {L"Installed Europe.cbi as scenery.cfg, original file saved as scenery.old"},
     .config = kEuropeInstalled,
     .backup = kDefault,
     .history = kBothKept},
    {.name = "InstallByPath",
     .arguments = {L"install", L"{outside}\\Other"},
     .exitCode = 0,
     .out = {L"Installed {outside}\\Other.cbi as scenery.cfg, original file saved as scenery.old"},
     .config = kOther,
     .backup = kDefault,
     .history = kBothKept},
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
      L"--force installs anyway, and scenery.cfg is kept as scenery.old until the next switch, "
      L"and in the history."},
     kDefaultAndRome,
     kPrevious,
     L"",
     "",
     kDefaultAndRome},
    {.name = "InstallWithForceKeepsTheAreaInSceneryOldAndTheHistory",
     .arguments = {L"install", L"Europe", L"--force"},
     .exitCode = 0,
     .out = {L"Installed Europe.cbi as scenery.cfg, original file saved as scenery.old",
             L"scenery.cfg held 1 area that no library holds; it is scenery.old now, and history "
             L"entry #1 of {time}"},
     .config = kEuropeInstalled,
     .backup = kDefaultAndRome,
     .configBefore = kDefaultAndRome,
     .history = {{L"scenery.cfg (no library)", kDefaultAndRome},
                 {L"scenery.old (no library)", kPrevious}}},
    {"InstallWithoutSceneryCfg",
     {L"--folder", L"{sim}\\Scenery", L"install", L"Europe"},
     3,
     {},
     {L"sceneryswitch-cli: Wrong FS Folder."}},
    {.name = "Restore",
     .arguments = {L"restore"},
     .exitCode = 0,
     .out = {L"Restored scenery.old as scenery.cfg, the replaced file is now scenery.old"},
     .config = kPrevious,
     .backup = kDefault,
     .history = kBothKept},
    // A player's case: restore moved an installer's area into scenery.old, and the next install,
    // whose guard sees only scenery.cfg, dropped it. The history keeps it, and says where.
    {.name = "InstallAfterRestoreTellsWhereTheInstallersAreaIsKept",
     .arguments = {L"install", L"Europe"},
     .exitCode = 0,
     .out = {L"Installed Europe.cbi as scenery.cfg, original file saved as scenery.old",
             L"The earlier scenery.old held 1 area that no library holds; it is history entry #2 "
             L"of {time} ('restore 2' puts it back)"},
     .config = kEuropeInstalled,
     .backup = kDefault,
     .configBefore = kDefaultAndRome,
     .arrange = AfterAnInstaller,
     .earlier = {{L"restore"}},
     .history = {{L"scenery.cfg (Default.cbi)", kDefault},
                 {L"scenery.old (no library)", kDefaultAndRome},
                 {L"scenery.cfg (no library)", kDefaultAndRome},
                 {L"scenery.old (Default.cbi)", kDefault}}},
    {.name = "HistoryListsTheEntriesNewestFirst",
     .arguments = {L"history"},
     .exitCode = 0,
     .out = {L"History of the files in {sim}\\sceneryswitch history, newest first:",
             L"1  {time}  scenery.cfg (Default.cbi), 1 area",
             L"2  {time}  scenery.old (no library), 2 areas, 1 not in any library",
             L"3  {time}  scenery.cfg (no library), 2 areas, 1 not in any library",
             L"4  {time}  scenery.old (Default.cbi), 1 area"},
     .config = kEuropeInstalled,
     .backup = kDefault,
     .configBefore = kDefaultAndRome,
     .arrange = AfterAnInstaller,
     .earlier = {{L"restore"}, {L"install", L"Europe"}},
     .history = {{L"scenery.cfg (Default.cbi)", kDefault},
                 {L"scenery.old (no library)", kDefaultAndRome},
                 {L"scenery.cfg (no library)", kDefaultAndRome},
                 {L"scenery.old (Default.cbi)", kDefault}}},
    // One file's entries, with the numbers restore knows them by.
    {.name = "HistoryOfOneFile",
     .arguments = {L"history", L"scenery.old"},
     .exitCode = 0,
     .out = {L"History of scenery.old in {sim}\\sceneryswitch history, newest first:",
             L"2  {time}  scenery.old (no library), 2 areas, 1 not in any library",
             L"4  {time}  scenery.old (Default.cbi), 1 area"},
     .config = kEuropeInstalled,
     .backup = kDefault,
     .configBefore = kDefaultAndRome,
     .arrange = AfterAnInstaller,
     .earlier = {{L"restore"}, {L"install", L"Europe"}},
     .history = {{L"scenery.cfg (Default.cbi)", kDefault},
                 {L"scenery.old (no library)", kDefaultAndRome},
                 {L"scenery.cfg (no library)", kDefaultAndRome},
                 {L"scenery.old (Default.cbi)", kDefault}}},
    {.name = "RestoreAnEntryBringsTheAreaBack",
     .arguments = {L"restore", L"2"},
     .exitCode = 0,
     .out = {L"Restored history entry #2 of {time} (scenery.old (no library)) as scenery.cfg, "
             L"original file saved as scenery.old"},
     .config = kDefaultAndRome,
     .backup = kEuropeInstalled,
     .configBefore = kDefaultAndRome,
     .arrange = AfterAnInstaller,
     .earlier = {{L"restore"}, {L"install", L"Europe"}},
     .history = {{L"scenery.cfg (Europe.cbi)", kEuropeInstalled},
                 {L"scenery.old (Default.cbi)", kDefault},
                 {L"scenery.cfg (Default.cbi)", kDefault},
                 {L"scenery.old (no library)", kDefaultAndRome},
                 {L"scenery.cfg (no library)", kDefaultAndRome},
                 {L"scenery.old (Default.cbi)", kDefault}}},
    // restore N takes the install's checks: here the guard, as scenery.cfg holds Rome again.
    {.name = "RestoreAnEntryIsGuardedAsAnInstallIs",
     .arguments = {L"restore", L"4"},
     .exitCode = 3,
     .err = {L"sceneryswitch-cli: scenery.cfg holds 1 area that no library holds; the switch would "
             L"leave it only in scenery.old:",
             L"  [Area.002] \"LIRF Rome\" (Addon Scenery\\LIRF)",
             L"'save NAME' keeps the whole scenery.cfg as the library NAME.cbi;",
             L"'add LIBRARY AREA' copies an area into a library;",
             L"--force installs anyway, and scenery.cfg is kept as scenery.old until the next "
             L"switch, and in the history."},
     .config = kDefaultAndRome,
     .backup = kEuropeInstalled,
     .configBefore = kDefaultAndRome,
     .earlier = {{L"install", L"Europe", L"--force"}, {L"restore"}},
     .history = kAfterForceAndRestore},
    {.name = "RestoreAnEntryWithForce",
     .arguments = {L"restore", L"4", L"--force"},
     .exitCode = 0,
     .out = {L"Restored history entry #4 of {time} (scenery.old (no library)) as scenery.cfg, "
             L"original file saved as scenery.old",
             L"scenery.cfg held 1 area that no library holds; it is scenery.old now, and history "
             L"entry #1 of {time}"},
     .config = kPrevious,
     .backup = kDefaultAndRome,
     .configBefore = kDefaultAndRome,
     .earlier = {{L"install", L"Europe", L"--force"}, {L"restore"}},
     .history = {{L"scenery.cfg (no library)", kDefaultAndRome},
                 {L"scenery.old (Europe.cbi)", kEuropeInstalled},
                 {L"scenery.cfg (Europe.cbi)", kEuropeInstalled},
                 {L"scenery.old (no library)", kDefaultAndRome},
                 {L"scenery.cfg (no library)", kDefaultAndRome},
                 {L"scenery.old (no library)", kPrevious}}},
    {.name = "RestoreAMissingEntry",
     .arguments = {L"restore", L"1"},
     .exitCode = 3,
     .err = {L"sceneryswitch-cli: Cannot restore history entry 1: the history holds no entry "
             L"yet."}},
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
    // The library it replaces is kept first.
    {.name = "SaveOverwritesWithForce",
     .arguments = {L"save", L"Europe", L"--force"},
     .exitCode = 0,
     .out = {L"Saved scenery.cfg as {sim}\\Europe.cbi",
             L"The old Europe.cbi is history entry #1 of {time}; 'restore 1' puts it back"},
     .created = L"Europe.cbi",
     .createdBytes = kDefault,
     .history = {{L"Europe.cbi", kEurope}}},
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
    {.name = "AddCopiesAnAreaToTheEndOfALibrary",
     .arguments = {L"add", L"Europe", L"lirf rome"},
     .exitCode = 0,
     .out = {L"Added \"LIRF Rome\" (Addon Scenery\\LIRF) to Europe.cbi as [Area.010]",
             L"The old Europe.cbi is history entry #1 of {time}; 'restore 1' puts it back"},
     .config = kDefaultAndRome,
     .created = L"Europe.cbi",
     .createdBytes =
         kEurope + "\n[Area.010]\nTitle=LIRF Rome\nLocal=Addon Scenery\\LIRF\nLayer=10\n",
     .configBefore = kDefaultAndRome,
     .history = {{L"Europe.cbi", kEurope}}},
    // A player's case: scenery.cfg as FS9 writes it, a blank line after each area, with an
    // installer's area at its end. Once a library takes that area in, it is the installed one.
    {.name = "AnInstallersAreaAddedMakesItsLibraryTheInstalledOne",
     .arguments = {L"list"},
     .exitCode = 0,
     .out = {L"  Default.cbi", L"  Europe.cbi", L"* Spaced.cbi"},
     .config = kSpacedAndRome,
     .configBefore = kSpacedAndRome,
     .arrange = [](Simulator& s) { WriteFileBytes(s.sim / L"Spaced.cbi", kDefault + "\r\n"); },
     .earlier = {{L"add", L"Spaced", L"lirf rome"}},
     .history = {{L"Spaced.cbi", kDefault + "\r\n"}}},
    {.name = "DisableAnArea",
     .arguments = {L"disable", L"Europe", L"alps"},
     .exitCode = 0,
     .out = {L"Disabled \"Alps\" (Scenery\\World) in Europe.cbi",
             L"The old Europe.cbi is history entry #1 of {time}; 'restore 1' puts it back"},
     .created = L"Europe.cbi",
     .createdBytes = "[Area.005]\nTitle=Europe\nLocal=Scenery\\EURE\nLayer=5\n"
                     "[Area.009]\nActive=FALSE\nTitle=Alps\nlocal=Scenery\\World\nLayer=9\n",
     .history = {{L"Europe.cbi", kEurope}}},
    {.name = "DisableInTheInstalledLibrary",
     .arguments = {L"disable", L"default", L"Scenery\\World"},
     .exitCode = 0,
     .out = {L"Disabled \"Default\" (Scenery\\World) in Default.cbi",
             L"Default.cbi is the installed library; installing it again makes FS9 load the "
             L"change",
             L"The old Default.cbi is history entry #1 of {time}; 'restore 1' puts it back"},
     .created = L"Default.cbi",
     .createdBytes =
         "[Area.001]\r\nActive=FALSE\r\nTitle=Default\r\nLocal=Scenery\\World\r\nLayer=1\r\n",
     .history = {{L"Default.cbi", kDefault}}},
    {.name = "EnableAnEnabledAreaChangesNothing",
     .arguments = {L"enable", L"Europe", L"Europe"},
     .exitCode = 0,
     .out = {L"\"Europe\" (Scenery\\EURE) is enabled already in Europe.cbi"},
     .created = L"Europe.cbi",
     .createdBytes = kEurope},
    {.name = "RemoveAnArea",
     .arguments = {L"remove", L"Europe", L"Scenery\\EURE"},
     .exitCode = 0,
     .out = {L"Removed \"Europe\" (Scenery\\EURE) from Europe.cbi",
             L"The old Europe.cbi is history entry #1 of {time}; 'restore 1' puts it back"},
     .created = L"Europe.cbi",
     .createdBytes = "[Area.009]\nTitle=Alps\nlocal=Scenery\\World\nLayer=9\n",
     .history = {{L"Europe.cbi", kEurope}}},
    {.name = "MoveAbove",
     .arguments = {L"move", L"Europe", L"Europe", L"--above", L"Alps"},
     .exitCode = 0,
     .out = {L"Moved \"Europe\" (Scenery\\EURE) above \"Alps\" (Scenery\\World) in "
             L"Europe.cbi: priority 1 of 2, was 2",
             L"The old Europe.cbi is history entry #1 of {time}; 'restore 1' puts it back"},
     .created = L"Europe.cbi",
     // Its Layer= above the one it passed, as FS9 then loads it.
     .createdBytes = "[Area.009]\nTitle=Alps\nlocal=Scenery\\World\nLayer=9\n"
                     "[Area.005]\nTitle=Europe\nLocal=Scenery\\EURE\nLayer=10\n",
     .history = {{L"Europe.cbi", kEurope}}},
    // An edit taken back: the library's entry goes back as that library, which is kept first.
    {.name = "RestoreALibraryEntry",
     .arguments = {L"restore", L"1"},
     .exitCode = 0,
     .out = {L"Restored history entry #1 of {time} as Europe.cbi",
             L"The old Europe.cbi is history entry #1 of {time}; 'restore 1' puts it back"},
     .created = L"Europe.cbi",
     .createdBytes = kEurope,
     .earlier = {{L"disable", L"Europe", L"alps"}},
     .history = {{L"Europe.cbi", "[Area.005]\nTitle=Europe\nLocal=Scenery\\EURE\nLayer=5\n"
                                 "[Area.009]\nActive=FALSE\nTitle=Alps\nlocal=Scenery\\World\n"
                                 "Layer=9\n"},
                 {L"Europe.cbi", kEurope}}},
    {.name = "EditOfNoAreaChangesNothing",
     .arguments = {L"disable", L"Europe", L"Alps", L"Rome"},
     .exitCode = 3,
     .err = {L"sceneryswitch-cli: No area of Europe.cbi has the title or folder \"Rome\""},
     .created = L"Europe.cbi",
     .createdBytes = kEurope},
    {.name = "EditOfSceneryCfgIsRefused",
     .arguments = {L"disable", L"scenery.cfg", L"Default"},
     .exitCode = 3,
     .err = {L"sceneryswitch-cli: Cannot change {sim}\\scenery.cfg: it is the scenery.cfg that "
             L"FS9 loads, which install replaces; edit a library and install it, or save "
             L"scenery.cfg as a library first ('save NAME')"}},
    {.name = "MoveWithoutAPlace",
     .arguments = {L"move", L"Europe", L"Alps"},
     .exitCode = 2,
     .err = {L"sceneryswitch-cli: move needs --above OTHER, --below OTHER, --top or --bottom",
             kUsage, kTryHelp}},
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
    // A NewScenery.cfg that FS9 would put in place at its next start, undoing the switch.
    {.name = "InstallRefusedWhileNewSceneryCfgWaits",
     .arguments = {L"install", L"Europe"},
     .exitCode = 3,
     .err = kNewSceneryRefusal,
     .arrange = AddNewSceneryCfg},
    {.name = "InstallWithForceWhileNewSceneryCfgWaits",
     .arguments = {L"install", L"Europe", L"--force"},
     .exitCode = 0,
     .out = {L"Installed Europe.cbi as scenery.cfg, original file saved as scenery.old"},
     .config = kEuropeInstalled,
     .backup = kDefault,
     .arrange = AddNewSceneryCfg,
     .history = kBothKept},
    {.name = "RestoreRefusedWhileNewSceneryCfgWaits",
     .arguments = {L"restore"},
     .exitCode = 3,
     .err = kNewSceneryRefusal,
     .arrange = AddNewSceneryCfg},
    {.name = "RestoreWithForceWhileNewSceneryCfgWaits",
     .arguments = {L"restore", L"--force"},
     .exitCode = 0,
     .out = {L"Restored scenery.old as scenery.cfg, the replaced file is now scenery.old"},
     .config = kPrevious,
     .backup = kDefault,
     .arrange = AddNewSceneryCfg,
     .history = kBothKept},
    // install --start: the simulator starts after the switch, or when there is none to make.
    {.name = "InstallAndStart",
     .arguments = {L"install", L"Europe", L"--start"},
     .exitCode = 0,
     .out = {L"Installed Europe.cbi as scenery.cfg, original file saved as scenery.old",
             L"Started {sim}\\fs9.exe"},
     .config = kEuropeInstalled,
     .backup = kDefault,
     .startsSimulator = true,
     .history = kBothKept},
    {.name = "StartWhenInstalledAlready",
     .arguments = {L"install", L"default", L"--start"},
     .exitCode = 0,
     .out = {L"Default.cbi is installed already; nothing changed", L"Started {sim}\\fs9.exe"},
     .startsSimulator = true},
    {.name = "StartWithoutTheSimulatorChangesNothing",
     .arguments = {L"install", L"Europe", L"--start"},
     .exitCode = 3,
     .err = {L"sceneryswitch-cli: Cannot start {sim}\\fs9.exe: File not found; nothing was "
             L"installed."},
     .arrange =
         [](Simulator& s) {
             std::filesystem::remove(s.sim / L"fs9.exe");
         }},
    {.name = "RefusedInstallStartsNothing",
     .arguments = {L"install", L"Europe", L"--start"},
     .exitCode = 3,
     .err = kNewSceneryRefusal,
     .arrange = AddNewSceneryCfg},
    {.name = "SimulatorThatDoesNotStartLeavesTheSwitch",
     .arguments = {L"install", L"Europe", L"--start"},
     .exitCode = 4,
     .out = {L"Installed Europe.cbi as scenery.cfg, original file saved as scenery.old"},
     .err = {L"sceneryswitch-cli: Cannot start {sim}\\fs9.exe: File access denied."},
     .config = kEuropeInstalled,
     .backup = kDefault,
     .startsSimulator = true,
     .startError = kErrorAccessDenied,
     .history = kBothKept},
};

class CommandCases : public testing::TestWithParam<CommandCase> {};

// The times a line shows, which the clock decides, as "{time}".
std::wstring WithoutTimes(const std::wstring& line) {
    static const std::wregex time(LR"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)");
    return std::regex_replace(line, time, L"{time}");
}

// What the history of `folder` holds, newest first: what each entry was, and its bytes.
std::vector<std::pair<std::wstring, std::string>> HistoryOf(const std::wstring& folder) {
    std::vector<std::pair<std::wstring, std::string>> held;
    for (const HistoryEntry& entry : ListHistory(SystemFileSystem(), folder))
        held.emplace_back(DescribeHistoryFile(entry), ReadFileBytes(entry.path));
    return held;
}

// The files of a snapshot outside the history, whose names the clock decides.
std::map<std::wstring, std::string> OutsideTheHistory(std::map<std::wstring, std::string> files) {
    std::erase_if(files, [](const auto& file) {
        return file.first.starts_with(std::wstring(kHistoryFolderName) + L"\\");
    });
    return files;
}

TEST_P(CommandCases, PrintAndChangeOnlyWhatTheyShould) {
    const CommandCase& c = GetParam();
    Simulator simulator;
    WriteFileBytes(simulator.sim / L"scenery.cfg", c.configBefore);
    if (c.arrange)
        c.arrange(simulator);
    for (const std::vector<std::wstring>& earlier : c.earlier) {
        std::vector<std::wstring> arguments = {L"--folder", simulator.sim.Path()};
        arguments.insert(arguments.end(), earlier.begin(), earlier.end());
        CapturingConsole console;
        ASSERT_EQ(RunCommandLine(arguments, SystemFileSystem(), console), 0)
            << ToUtf8(earlier[0]) << ": " << (console.err.empty() ? "" : ToUtf8(console.err[0]));
    }
    std::vector<std::wstring> arguments;
    // A later --folder in the row names another folder; the first one given counts then.
    const bool ownFolder =
        std::find(c.arguments.begin(), c.arguments.end(), L"--folder") != c.arguments.end();
    if (!ownFolder)
        arguments = {L"--folder", simulator.sim.Path()};
    for (const std::wstring& argument : c.arguments)
        arguments.push_back(simulator.Filled(argument));
    // Every file's bytes, so that a refusal is seen to change none of them.
    auto expected = OutsideTheHistory(SnapshotFiles(simulator.sim.Path()));
    const auto outsideBefore = SnapshotFiles(simulator.outside.Path());
    expected[L"scenery.cfg"] = c.config;
    expected[L"scenery.old"] = c.backup;
    if (!c.created.empty())
        expected[c.created] = c.createdBytes;
    if (!c.history.empty())
        expected[std::wstring(kHistoryFolderName)] = "<folder>";
    CapturingConsole console;
    RecordingLauncher launcher;
    launcher.error = c.startError;

    EXPECT_EQ(RunCommandLine(arguments, SystemFileSystem(), console, launcher), c.exitCode);

    std::vector<std::wstring> out;
    std::vector<std::wstring> err;
    for (const std::wstring& line : c.out)
        out.push_back(simulator.Filled(line));
    for (const std::wstring& line : c.err)
        err.push_back(simulator.Filled(line));
    std::vector<std::wstring> shown;
    for (const std::wstring& line : console.out)
        shown.push_back(WithoutTimes(line));
    EXPECT_EQ(shown, out);
    EXPECT_EQ(console.err, err);
    EXPECT_EQ(OutsideTheHistory(SnapshotFiles(simulator.sim.Path())), expected);
    EXPECT_EQ(HistoryOf(simulator.sim.Path()), c.history);
    EXPECT_EQ(SnapshotFiles(simulator.outside.Path()), outsideBefore);
    EXPECT_EQ(launcher.started, c.startsSimulator ? simulator.sim / L"fs9.exe" : L"");
    EXPECT_EQ(launcher.startedIn, c.startsSimulator ? simulator.sim.Path() : L"");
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

// Runs the console program on the simulator folder, with `files`.
int RunIn(const Simulator& simulator, std::vector<std::wstring> arguments,
          CapturingConsole& console, FileSystem& files = SystemFileSystem()) {
    arguments.insert(arguments.begin(), {L"--folder", simulator.sim.Path()});
    return RunCommandLine(arguments, files, console);
}

// Every write of an install meeting a full disk, in turn: whichever file it was, the message says
// that the disk is full, and nothing changed.
TEST(Commands, AFullDiskIsToldAsOne) {
    std::vector<std::string> calls;
    {
        Simulator clean;
        FaultyFileSystem counting(SystemFileSystem());
        CapturingConsole console;
        ASSERT_EQ(RunIn(clean, {L"install", L"Europe"}, console, counting), 0);
        calls = counting.calls;
    }
    size_t writes = 0;
    for (size_t at = 0; at < calls.size(); ++at) {
        if (!calls[at].starts_with("Write "))
            continue;
        ++writes;
        SCOPED_TRACE(calls[at]);
        Simulator simulator;
        FaultyFileSystem faulty(SystemFileSystem());
        faulty.FailCall(at + 1, kErrorDiskFull);
        CapturingConsole console;
        EXPECT_EQ(RunIn(simulator, {L"install", L"Europe"}, console, faulty), 3);
        ASSERT_EQ(console.err.size(), 1u);
        EXPECT_TRUE(console.err[0].ends_with(
            L": I/O error 112: the disk is full; free some space on it, then try again."))
            << ToUtf8(console.err[0]);
        EXPECT_EQ(ReadFileBytes(simulator.sim / L"scenery.cfg"), kDefault);
        EXPECT_EQ(ReadFileBytes(simulator.sim / L"scenery.old"), kPrevious);
    }
    EXPECT_GE(writes, 3u) << "the history's two entries and scenery.cfg";
}

TEST(Commands, AFileWhereTheHistoryBelongsIsToldAsOne) {
    Simulator simulator;
    const std::wstring history = simulator.sim / std::wstring(kHistoryFolderName);
    WriteFileBytes(history, "notes");
    const std::wstring isAFile = L": " + history + L" is a file; move or rename it.";
    const std::pair<std::vector<std::wstring>, std::wstring> commands[] = {
        {{L"history"}, L"Cannot list " + history},
        {{L"restore", L"1"}, L"Cannot list " + history},
        {{L"restore"}, L"Cannot keep " + simulator.sim / L"scenery.old" + L" in " + history},
        {{L"install", L"Europe"},
         L"Cannot keep " + simulator.sim / L"scenery.old" + L" in " + history},
    };
    for (const auto& [arguments, doing] : commands) {
        SCOPED_TRACE(ToUtf8(arguments.front()));
        CapturingConsole console;
        EXPECT_EQ(RunIn(simulator, arguments, console), 3);
        EXPECT_EQ(console.err, std::vector<std::wstring>{L"sceneryswitch-cli: " + doing + isAFile});
    }
    EXPECT_EQ(ReadFileBytes(history), "notes");
    EXPECT_EQ(ReadFileBytes(simulator.sim / L"scenery.cfg"), kDefault);
}

// Such a file can only be made through a "\\?\" path; any other name of it opens the device: NUL
// reads as empty, CON waits for the keyboard.
TEST(Commands, ANameWindowsKeepsForADeviceIsNoLibrary) {
    Simulator simulator;
    const std::wstring devices[] = {L"Nul.cbi", L"con.cbi", L"COM1.cbi"};
    for (const std::wstring& name : devices) {
        const std::wstring path = L"\\\\?\\" + simulator.sim / name;
        const HANDLE file =
            CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE) << ToUtf8(name);
        DWORD written = 0;
        WriteFile(file, kEurope.data(), DWORD(kEurope.size()), &written, nullptr);
        CloseHandle(file);
    }
    CapturingConsole console;
    EXPECT_EQ(RunIn(simulator, {L"list"}, console), 0);
    EXPECT_EQ(console.out, (std::vector<std::wstring>{L"* Default.cbi", L"  Europe.cbi"}));
    // Named on the command line, it is refused before it is opened.
    const std::vector<std::wstring> commands[] = {{L"install", L"con"},
                                                  {L"disable", L"con", L"Europe"}};
    for (const std::vector<std::wstring>& command : commands) {
        CapturingConsole refused;
        EXPECT_EQ(RunIn(simulator, command, refused), 3);
        ASSERT_EQ(refused.err.size(), 1u);
        EXPECT_TRUE(refused.err[0].starts_with(L"sceneryswitch-cli: Cannot open library ") &&
                    refused.err[0].ends_with(L": CON is the name of a device, not of a library."))
            << ToUtf8(refused.err[0]);
    }
    EXPECT_EQ(ReadFileBytes(simulator.sim / L"scenery.cfg"), kDefault);
    for (const std::wstring& name : devices)
        DeleteFileW((L"\\\\?\\" + simulator.sim / name).c_str());
}

// A broken file's title of megabytes, once 10.5 MB on the console, is cut in the line that names
// it.
TEST(Commands, AHugeTitleIsCutInTheirMessages) {
    Simulator simulator;
    WriteFileBytes(simulator.sim / L"Huge.cbi",
                   kDefault + "[Area.002]\r\nTitle=" + std::string(10'000'000, 'T') +
                       "\r\nLocal=Addon Scenery\\HUGE\r\n");
    CapturingConsole console;
    EXPECT_EQ(RunIn(simulator, {L"disable", L"Huge", L"Addon Scenery\\HUGE"}, console), 0);
    ASSERT_FALSE(console.out.empty());
    EXPECT_EQ(console.out.front(), L"Disabled \"" + std::wstring(99, L'T') +
                                       L"\u2026\" (Addon Scenery\\HUGE) in Huge.cbi");
    for (const std::wstring& line : console.out)
        EXPECT_LT(line.size(), 200u);
}

// A console window of the program's own, as a shortcut opens it, that counts the waits.
class OwnWindow : public CapturingConsole {
public:
    ConsoleFacts Facts() override { return {1, true, true}; }
    void WaitForKey() override { ++waits; }
    int waits = 0;
};

TEST(Commands, WaitForAKeyAfterAnErrorInAWindowOfTheirOwn) {
    Simulator simulator;
    OwnWindow failed;
    EXPECT_EQ(RunCommandLine({L"--folder", simulator.sim.Path(), L"install", L"Asia"},
                             SystemFileSystem(), failed),
              3);
    EXPECT_EQ(failed.err, (std::vector<std::wstring>{
                              simulator.Filled(L"sceneryswitch-cli: Cannot find library Asia.cbi "
                                               L"in {sim}: File not found."),
                              L"", L"Press any key to close this window."}));
    EXPECT_EQ(failed.waits, 1);

    OwnWindow done;
    EXPECT_EQ(
        RunCommandLine({L"--folder", simulator.sim.Path(), L"list"}, SystemFileSystem(), done), 0);
    EXPECT_EQ(done.err, std::vector<std::wstring>{});
    EXPECT_EQ(done.waits, 0);
}

} // namespace

namespace {

// scenery.cfg with Zurich twice: in the default Europe area and, 16.5 m lower, in an add-on above
// it; an area for FSX beside them.
struct Airports {
    Airports() {
        WriteFileBytes(simulator.sim / L"scenery.cfg",
                       "[Area.001]\r\nTitle=Europe\r\nLocal=Scenery\\EURE\r\nLayer=1\r\n"
                       "[Area.002]\r\nTitle=LSZH Zurich\r\nLocal=Addon Scenery\\LSZH\r\n"
                       "Layer=3\r\n"
                       "[Area.003]\r\nTitle=FSX port\r\nLocal=Addon Scenery\\FSX\r\nLayer=2\r\n");
        std::filesystem::create_directories(simulator.sim / L"Scenery\\EURE\\scenery");
        std::filesystem::create_directories(simulator.sim / L"Addon Scenery\\LSZH\\Scenery");
        std::filesystem::create_directories(simulator.sim / L"Addon Scenery\\FSX\\scenery");
        WriteFileBytes(simulator.sim / L"Scenery\\EURE\\scenery\\APX47.bgl",
                       WriteAirportBgl({{"LSZH", 47.464722, 8.549167, 432.5},
                                        {"EGLL", 51.4775, -0.461389, 25.3}}));
        WriteFileBytes(simulator.sim / L"Addon Scenery\\LSZH\\Scenery\\AF2_LSZH.bgl",
                       WriteAirportBgl({{"LSZH", 47.458056, 8.548056, 416}}));
        WriteFileBytes(simulator.sim / L"Addon Scenery\\FSX\\scenery\\EGLL.bgl",
                       WriteAirportBgl({{"EGLL", 51.4775, -0.461389, 25.3, 0x003C}}));
    }
    int Run(std::vector<std::wstring> arguments) {
        arguments.insert(arguments.begin(), {L"--folder", simulator.sim.Path()});
        console = {};
        return RunCommandLine(arguments, SystemFileSystem(), console);
    }
    Simulator simulator;
    CapturingConsole console;
};

TEST(Commands, AirportsListTheCopiesInLoadOrderAndTheOneFs9Shows) {
    Airports airports;
    EXPECT_EQ(airports.Run({L"airports"}), 1);
    const std::vector<std::wstring> copies = {
        L"LSZH, 2 copies in load order:",
        L"  priority 3 \"Europe\" (Scenery\\EURE), APX47.bgl: 47.464722 8.549167, 432.5 m",
        L"  priority 1 \"LSZH Zurich\" (Addon Scenery\\LSZH), AF2_LSZH.bgl: 47.458056 8.548056, "
        L"416.0 m  <- FS9 shows this copy",
        L"  The copy loaded before it still adds its runways, taxiways, aprons, start positions, "
        L"helipads, frequencies, approaches and apron lights, which the shown copy does not "
        L"delete, and its buildings and other objects.",
        L"  Problem: the copies differ in elevation by up to 16.5 m, which makes the ground step "
        L"or sink around the field.",
    };
    std::vector<std::wstring> expected = copies;
    expected.push_back(L"1 airport with more than one copy");
    EXPECT_EQ(airports.console.out, expected);
    EXPECT_TRUE(airports.console.err.empty());
    EXPECT_TRUE(std::filesystem::exists(airports.simulator.sim / L"sceneryswitch contents.cache"));

    // The same from the cache.
    EXPECT_EQ(airports.Run({L"airports"}), 1);
    EXPECT_EQ(airports.console.out, expected);

    // A later simulator's copy only when named, never shown.
    EXPECT_EQ(airports.Run({L"airports", L"egll", L"--tsv"}), 0);
    EXPECT_EQ(
        airports.console.out,
        (std::vector<std::wstring>{
            L"ident\tlatitude\tlongitude\televation_m\tpriority\ttitle\tfolder\tfile\t"
            L"built_for\tshown",
            L"EGLL\t51.477500\t-0.461389\t25.30\t3\tEurope\tScenery\\EURE\tAPX47.bgl\tfs9\tyes",
            L"EGLL\t51.477500\t-0.461389\t25.30\t2\tFSX port\tAddon Scenery\\FSX\tEGLL.bgl\t"
            L"fsx\tno",
        }));
}

TEST(Commands, ContentsAndCheckNameWhatEachAreaHoldsAndAFileThatCannotBeRead) {
    Airports airports;
    const auto Size = [&](const std::wstring& addon) {
        return std::to_wstring(
            std::filesystem::file_size(airports.simulator.sim / (L"Addon Scenery\\" + addon)));
    };
    const std::filesystem::path held =
        airports.simulator.sim / L"Scenery\\EURE\\scenery\\APX47.bgl";
    const HANDLE lock =
        CreateFileW(held.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(lock, INVALID_HANDLE_VALUE);
    EXPECT_EQ(airports.Run({L"contents", L"scenery.cfg", L"--tsv"}), 1);
    CloseHandle(lock);
    EXPECT_EQ(airports.console.out,
              (std::vector<std::wstring>{
                  L"priority\ttitle\tfolder\tfile\tbytes\tformat\tairports",
                  L"3\tEurope\tScenery\\EURE\tAPX47.bgl\t" +
                      std::to_wstring(std::filesystem::file_size(held)) + L"\tdamaged\t",
                  L"2\tFSX port\tAddon Scenery\\FSX\tEGLL.bgl\t" + Size(L"FSX\\scenery\\EGLL.bgl") +
                      L"\tfsx\tEGLL",
                  L"1\tLSZH Zurich\tAddon Scenery\\LSZH\tAF2_LSZH.bgl\t" +
                      Size(L"LSZH\\Scenery\\AF2_LSZH.bgl") + L"\tfs9\tLSZH",
              }));
    ASSERT_EQ(airports.console.err.size(), 1u);
    EXPECT_TRUE(airports.console.err[0].starts_with(L"sceneryswitch-cli: Cannot read " +
                                                    held.wstring() + L": I/O error 32"))
        << ToUtf8(airports.console.err[0]);

    EXPECT_EQ(airports.Run({L"contents", L"scenery.cfg", L"lszh zurich"}), 0);
    EXPECT_EQ(airports.console.out,
              (std::vector<std::wstring>{
                  L"priority 1 \"LSZH Zurich\" (Addon Scenery\\LSZH): 1 file, " +
                      Size(L"LSZH\\Scenery\\AF2_LSZH.bgl") + L" bytes",
                  L"  airports: 1 (LSZH)",
                  L"  sections: 1 airport, 0 navaid, 0 object, 0 exclusion, 0 terrain, 0 other",
                  L"  built for: fs9 (1 file)",
              }));

    // check notes them, without counting them as problems.
    EXPECT_EQ(airports.Run({L"check"}), 0);
    const std::wstring fsx = airports.simulator.sim / L"Addon Scenery\\FSX\\scenery\\EGLL.bgl";
    for (const std::wstring& note : std::vector<std::wstring>{
             L"LSZH: its copies differ in elevation by up to 16.5 m, which makes the ground step "
             L"or sink around the field; FS9 shows the copy in priority 1 \"LSZH Zurich\" "
             L"(Addon Scenery\\LSZH), AF2_LSZH.bgl",
             L"priority 2 \"FSX port\" (Addon Scenery\\FSX): " + fsx +
                 L" is built for FSX, which FS9 cannot use",
         })
        EXPECT_NE(std::find(airports.console.out.begin(), airports.console.out.end(), note),
                  airports.console.out.end())
            << ToUtf8(note);
}

} // namespace
