#include "cli/arguments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/namedrows.h"

namespace {

struct ArgumentCase {
    const char* name;
    std::vector<std::wstring> arguments;
    std::wstring error; // the usage error, or empty when the line is valid
    Verb verb = Verb::Help;
    std::optional<std::wstring> library = std::nullopt;
    std::optional<std::wstring> folder = std::nullopt;
    bool force = false;
    std::vector<std::wstring> names = {};
    std::optional<std::wstring> from = std::nullopt;
    bool start = false;
    std::optional<size_t> entry = std::nullopt;
    MoveTo moveTo = MoveTo::Unset;
    std::optional<std::wstring> other = std::nullopt;
};

const ArgumentCase kArgumentCases[] = {
    {"List", {L"list"}, L"", Verb::List},
    {"InstallName", {L"install", L"Europe"}, L"", Verb::Install, L"Europe"},
    {"CommandInAnyCase", {L"INSTALL", L"Europe"}, L"", Verb::Install, L"Europe"},
    {"Restore", {L"restore"}, L"", Verb::Restore},
    {.name = "RestoreAnEntry",
     .arguments = {L"--force", L"restore", L"12"},
     .error = L"",
     .verb = Verb::Restore,
     .force = true,
     .entry = 12},
    {"SaveForced", {L"--force", L"save", L"Mine"}, L"", Verb::Save, L"Mine", std::nullopt, true},
    {"CheckCurrent", {L"check"}, L"", Verb::Check},
    {"CheckLibrary", {L"check", L"C:\\libs\\a.cbi"}, L"", Verb::Check, L"C:\\libs\\a.cbi"},
    {"FolderBefore", {L"--folder", L"D:\\FS9", L"list"}, L"", Verb::List, std::nullopt, L"D:\\FS9"},
    {"FolderAfter",
     {L"install", L"Europe", L"--folder", L"D:\\FS9"},
     L"",
     Verb::Install,
     L"Europe",
     L"D:\\FS9"},
    {"FolderWithEquals",
     {L"--folder=D:\\My FS9", L"list"},
     L"",
     Verb::List,
     std::nullopt,
     L"D:\\My FS9"},
    {"OptionsBetween",
     {L"save", L"--force", L"Mine", L"--folder", L"D:\\FS9"},
     L"",
     Verb::Save,
     L"Mine",
     L"D:\\FS9",
     true},
    {"DashDashEndsOptions", {L"save", L"--", L"--odd name"}, L"", Verb::Save, L"--odd name"},
    {"LoneDashIsAName", {L"install", L"-"}, L"", Verb::Install, L"-"},
    {"Help", {L"--help"}, L"", Verb::Help},
    {"HelpShort", {L"-h"}, L"", Verb::Help},
    {"HelpAsWindowsCommandsTakeIt", {L"install", L"/?"}, L"", Verb::Help},
    {"SlashQuestionAfterDashDashIsAName", {L"install", L"--", L"/?"}, L"", Verb::Install, L"/?"},
    {"HelpWinsOverErrors", {L"bogus", L"--what", L"--help"}, L"", Verb::Help},
    {"FirstErrorIsTold", {L"--what", L"--folder"}, L"unknown option --what"},
    {"HelpWinsOverACommand", {L"install", L"--help"}, L"", Verb::Help},
    {"Version", {L"--version"}, L"", Verb::Version},
    {"HelpWinsOverVersion", {L"--version", L"--help"}, L"", Verb::Help},
    {"Nothing", {}, L"no command given"},
    {"OnlyOptions", {L"--force"}, L"no command given"},
    {"UnknownCommand", {L"switch", L"Europe"}, L"unknown command switch"},
    {"UnknownOption", {L"list", L"--every"}, L"unknown option --every"},
    {"AirportsOfSceneryCfg", {L"airports"}, L"", Verb::Airports},
    {"AirportsNamed",
     {L"airports", L"Europe", L"EGLL", L"--tsv"},
     L"",
     Verb::Airports,
     L"Europe",
     {},
     false,
     {L"EGLL"}},
    {"AllOnlyForAirports", {L"contents", L"Europe", L"--all"}, L"--all is only for airports"},
    {"TsvOnlyForAirportsAndContents",
     {L"list", L"--tsv"},
     L"--tsv is only for airports and contents"},
    {"ContentsWithoutLibrary", {L"contents", L"--tsv"}, L"contents needs a LIBRARY"},
    {"ContentsOfAreas",
     {L"contents", L"Europe", L"Alps", L"Addon Scenery\\EGLL"},
     L"",
     Verb::Contents,
     L"Europe",
     {},
     false,
     {L"Alps", L"Addon Scenery\\EGLL"}},
    {"UnknownShortOption", {L"-f", L"list"}, L"unknown option -f"},
    {"InstallWithoutLibrary", {L"install"}, L"install needs a LIBRARY"},
    {"SaveWithoutLibrary", {L"save", L"--force"}, L"save needs a LIBRARY"},
    {"ListWithAnArgument", {L"list", L"Europe"}, L"too many arguments: Europe"},
    {"RestoreWithANameInsteadOfANumber",
     {L"restore", L"Europe"},
     L"restore takes the number of a history entry, not Europe"},
    {"RestoreEntryZero", {L"restore", L"0"}, L"restore takes the number of a history entry, not 0"},
    {"RestoreTwoEntries", {L"restore", L"1", L"2"}, L"too many arguments: 2"},
    {"History", {L"history"}, L"", Verb::History},
    {"HistoryOfOneFile", {L"history", L"Europe.cbi"}, L"", Verb::History, L"Europe.cbi"},
    {"HistoryWithTwoArguments", {L"history", L"a", L"b"}, L"too many arguments: b"},
    {"InstallTwoLibraries", {L"install", L"a", L"b"}, L"too many arguments: b"},
    {"CheckTwoLibraries", {L"check", L"a", L"b"}, L"too many arguments: b"},
    {"EmptyLibrary", {L"install", L""}, L"LIBRARY is empty"},
    {"FolderWithoutValue", {L"list", L"--folder"}, L"--folder needs a folder"},
    {"FolderEmpty", {L"--folder=", L"list"}, L"--folder needs a folder"},
    {"FolderTwice", {L"--folder", L"a", L"--folder", L"b", L"list"}, L"--folder is given twice"},
    {"Status", {L"status"}, L"", Verb::Status},
    {"DiffWithSceneryCfg", {L"diff", L"Europe"}, L"", Verb::Diff, L"Europe"},
    {"DiffTwo", {L"diff", L"a", L"b"}, L"", Verb::Diff, L"a", {}, false, {L"b"}},
    {"AddFrom",
     {L"add", L"Europe", L"LIRF Rome", L"--from=Old.cbi", L"EGLL"},
     L"",
     Verb::Add,
     L"Europe",
     {},
     false,
     {L"LIRF Rome", L"EGLL"},
     L"Old.cbi"},
    {"AddWithoutArea", {L"add", L"Europe"}, L"add needs an AREA"},
    {"DiffThree", {L"diff", L"a", L"b", L"c"}, L"too many arguments: c"},
    {"FromElsewhere", {L"install", L"a", L"--from", L"b"}, L"--from is only for add"},
    {"FromWithoutValue", {L"add", L"a", L"b", L"--from"}, L"--from needs a file"},
    {.name = "InstallAndStart",
     .arguments = {L"install", L"Europe", L"--start"},
     .error = L"",
     .verb = Verb::Install,
     .library = L"Europe",
     .start = true},
    {"StartElsewhere", {L"restore", L"--start"}, L"--start is only for install"},
    {"EnableSeveral",
     {L"enable", L"Europe", L"LIRF Rome", L"Addon Scenery\\EGLL"},
     L"",
     Verb::Enable,
     L"Europe",
     {},
     false,
     {L"LIRF Rome", L"Addon Scenery\\EGLL"}},
    {"Disable",
     {L"DISABLE", L"Europe", L"Rome"},
     L"",
     Verb::Disable,
     L"Europe",
     {},
     false,
     {L"Rome"}},
    {"Remove", {L"remove", L"Europe", L"Rome"}, L"", Verb::Remove, L"Europe", {}, false, {L"Rome"}},
    {"DisableWithoutArea", {L"disable", L"Europe"}, L"disable needs an AREA"},
    {"RemoveWithoutLibrary", {L"remove"}, L"remove needs a LIBRARY"},
    {.name = "MoveAbove",
     .arguments = {L"move", L"Europe", L"Rome", L"--above", L"Paris"},
     .error = L"",
     .verb = Verb::Move,
     .library = L"Europe",
     .names = {L"Rome"},
     .moveTo = MoveTo::Above,
     .other = L"Paris"},
    {.name = "MoveBelowWithEquals",
     .arguments = {L"--below=Addon Scenery\\LFPG", L"move", L"Europe", L"Rome"},
     .error = L"",
     .verb = Verb::Move,
     .library = L"Europe",
     .names = {L"Rome"},
     .moveTo = MoveTo::Below,
     .other = L"Addon Scenery\\LFPG"},
    {.name = "MoveToTheTop",
     .arguments = {L"move", L"Europe", L"--top", L"Rome"},
     .error = L"",
     .verb = Verb::Move,
     .library = L"Europe",
     .names = {L"Rome"},
     .moveTo = MoveTo::Top},
    {.name = "MoveToTheBottom",
     .arguments = {L"move", L"Europe", L"Rome", L"--bottom"},
     .error = L"",
     .verb = Verb::Move,
     .library = L"Europe",
     .names = {L"Rome"},
     .moveTo = MoveTo::Bottom},
    {"MoveWithoutPlace",
     {L"move", L"Europe", L"Rome"},
     L"move needs --above OTHER, --below OTHER, --top or --bottom"},
    {"MoveTwoPlaces",
     {L"move", L"Europe", L"Rome", L"--top", L"--above", L"Paris"},
     L"give one of --above, --below, --top and --bottom"},
    {"MoveTwoAreas",
     {L"move", L"Europe", L"Rome", L"Paris", L"--top"},
     L"too many arguments: Paris"},
    {"MoveWithoutArea", {L"move", L"Europe", L"--top"}, L"move needs an AREA"},
    {"AboveWithoutValue", {L"move", L"Europe", L"Rome", L"--above"}, L"--above needs an AREA"},
    {"TopElsewhere",
     {L"disable", L"Europe", L"Rome", L"--top"},
     L"--above, --below, --top and --bottom are only for move"},
};

class ArgumentCases : public testing::TestWithParam<ArgumentCase> {};

TEST_P(ArgumentCases, ParseAsDocumented) {
    const ArgumentCase& c = GetParam();
    const ParsedArguments parsed = ParseArguments(c.arguments);
    EXPECT_EQ(parsed.error, c.error);
    if (c.error.empty()) {
        EXPECT_EQ(parsed.command.verb, c.verb);
        EXPECT_EQ(parsed.command.library, c.library);
        EXPECT_EQ(parsed.command.folder, c.folder);
        EXPECT_EQ(parsed.command.force, c.force);
        EXPECT_EQ(parsed.command.names, c.names);
        EXPECT_EQ(parsed.command.from, c.from);
        EXPECT_EQ(parsed.command.start, c.start);
        EXPECT_EQ(parsed.command.entry, c.entry);
        EXPECT_EQ(parsed.command.moveTo, c.moveTo);
        EXPECT_EQ(parsed.command.other, c.other);
    }
}

INSTANTIATE_TEST_SUITE_P(, ArgumentCases, testing::ValuesIn(kArgumentCases), RowName);

TEST(Help, NamesEveryCommandAndExitCode) {
    const std::wstring help = HelpText();
    EXPECT_TRUE(help.starts_with(kUsageLine));
    for (const wchar_t* word :
         {L"list",
          L"install LIBRARY",
          L"restore [N]",
          L"history",
          L"save LIBRARY",
          L"check [LIBRARY]",
          L"status",
          L"diff LIBRARY [OTHER]",
          L"add LIBRARY AREA... [--from SOURCE]",
          L"enable LIBRARY AREA...",
          L"disable LIBRARY AREA...",
          L"remove LIBRARY AREA...",
          L"move LIBRARY AREA (--above OTHER | --below OTHER | --top | --bottom)",
          L"--folder DIR",
          L"--force",
          L"--start",
          L"  0 ",
          L"  1 ",
          L"  2 ",
          L"  3 ",
          L"  4 "})
        EXPECT_NE(help.find(word), std::wstring::npos) << word;
}

} // namespace
