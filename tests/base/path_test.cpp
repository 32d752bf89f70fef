#include "base/path.h"

#include <gtest/gtest.h>

#include <string>

#include "support/namedrows.h"

namespace {

struct ResolveCase {
    const char* name;
    std::wstring base;
    std::wstring path;
    std::wstring resolved;
};

class ResolvePathCases : public testing::TestWithParam<ResolveCase> {};

TEST_P(ResolvePathCases, GivesOneSpellingPerFolder) {
    EXPECT_EQ(ResolvePath(GetParam().base, GetParam().path), GetParam().resolved);
}

INSTANTIATE_TEST_SUITE_P(
    , ResolvePathCases,
    testing::Values(
        ResolveCase{"Relative", L"C:\\fs9", L"Addon Scenery\\EGLL",
                    L"C:\\fs9\\Addon Scenery\\EGLL"},
        ResolveCase{"Absolute", L"C:\\fs9", L"D:\\Scenery\\x", L"D:\\Scenery\\x"},
        ResolveCase{"SlashesAndTrailing", L"C:\\fs9", L"Addon Scenery/EGLL/",
                    L"C:\\fs9\\Addon Scenery\\EGLL"},
        ResolveCase{"DotsAndDoubles", L"C:\\fs9\\", L".\\a\\\\b\\..\\c", L"C:\\fs9\\a\\c"},
        ResolveCase{"NoClimbAboveTheDrive", L"C:\\fs9", L"..\\..\\..\\x", L"C:\\x"},
        ResolveCase{"DriveRoot", L"C:\\fs9", L"..", L"C:\\"},
        ResolveCase{"RootOfBasesDrive", L"E:\\fs9", L"\\Scenery", L"E:\\Scenery"},
        ResolveCase{"Network", L"C:\\fs9", L"\\\\server\\share\\a\\..\\b", L"\\\\server\\share\\b"},
        ResolveCase{"NetworkShareIsTheTop", L"\\\\server\\share\\fs9", L"..\\..\\x",
                    L"\\\\server\\share\\x"}),
    RowName);

struct NameCase {
    const char* name;
    std::wstring fileName;
    std::string problem; // empty when Windows can hold the name
};

class FileNameCases : public testing::TestWithParam<NameCase> {};

TEST_P(FileNameCases, RefuseWhatWindowsCannotHold) {
    EXPECT_EQ(ProblemWithFileName(GetParam().fileName), GetParam().problem);
}

INSTANTIATE_TEST_SUITE_P(
    , FileNameCases,
    testing::Values(NameCase{"Plain", L"Europe.cbi", ""},
                    NameCase{"NonAscii", L"\u00c4rea \u65e5.cbi", ""},
                    NameCase{"DeviceNameInside", L"CONTROL.cbi", ""},
                    NameCase{"Com0", L"COM0.cbi", ""}, NameCase{"Com10", L"COM10", ""},
                    NameCase{"LeadingDot", L".cbi", ""},
                    NameCase{"Empty", L"", "the name is empty"},
                    NameCase{"Con", L"CON", "CON is the name of a device"},
                    NameCase{"NulWithEnding", L"nul.cbi", "NUL is the name of a device"},
                    NameCase{"AuxBeforeSpaces", L"aux  .cbi", "AUX is the name of a device"},
                    NameCase{"Prn", L"Prn.tar.gz", "PRN is the name of a device"},
                    NameCase{"Com9", L"com9.cbi", "COM9 is the name of a device"},
                    NameCase{"Lpt1", L"LPT1", "LPT1 is the name of a device"},
                    NameCase{"Less", L"a<b", "it holds the character <"},
                    NameCase{"Greater", L"a>b", "it holds the character >"},
                    NameCase{"Colon", L"a:b", "it holds the character :"},
                    NameCase{"Quote", L"a\"b", "it holds the character \""},
                    NameCase{"Bar", L"a|b", "it holds the character |"},
                    NameCase{"Question", L"a?", "it holds the character ?"},
                    NameCase{"Star", L"*.cbi", "it holds the character *"},
                    NameCase{"Tab", L"a\tb", "it holds a control character"},
                    NameCase{"TrailingDot", L"Europe.", "it ends in a dot or a space"},
                    NameCase{"TrailingSpace", L"Europe.cbi ", "it ends in a dot or a space"}),
    RowName);

struct FolderCase {
    const char* name;
    std::wstring path;
    std::wstring folder;
};

class FolderOfPathCases : public testing::TestWithParam<FolderCase> {};

TEST_P(FolderOfPathCases, KeepsOnlyADriveRootsBackslash) {
    EXPECT_EQ(FolderOfPath(GetParam().path), GetParam().folder);
}

INSTANTIATE_TEST_SUITE_P(
    , FolderOfPathCases,
    testing::Values(FolderCase{"Nested", L"C:\\Tools\\Switch\\a.exe", L"C:\\Tools\\Switch"},
                    FolderCase{"DriveRoot", L"C:\\a.exe", L"C:\\"},
                    FolderCase{"Network", L"\\\\server\\share\\a.exe", L"\\\\server\\share"},
                    FolderCase{"NoFolder", L"a.exe", L""}),
    RowName);

class TrailingDotsCases : public testing::TestWithParam<FolderCase> {};

TEST_P(TrailingDotsCases, DropWhatWindowsDrops) {
    EXPECT_EQ(WithoutTrailingDotsAndSpaces(GetParam().path), GetParam().folder);
}

INSTANTIATE_TEST_SUITE_P(
    , TrailingDotsCases,
    testing::Values(FolderCase{"None", L"C:\\fs9\\Addon Scenery\\LSZH",
                               L"C:\\fs9\\Addon Scenery\\LSZH"},
                    FolderCase{"LastPart", L"C:\\fs9\\LSZH. .", L"C:\\fs9\\LSZH"},
                    FolderCase{"EachPart", L"C:\\fs9 \\Addon.\\LSZH", L"C:\\fs9\\Addon\\LSZH"},
                    FolderCase{"DotsInside", L"C:\\a.b\\c .d", L"C:\\a.b\\c .d"},
                    FolderCase{"PartOfDotsAlone", L"C:\\fs9\\...\\x", L"C:\\fs9\\x"},
                    FolderCase{"DriveRoot", L"C:\\", L"C:\\"},
                    FolderCase{"Network", L"\\\\server\\share\\a..", L"\\\\server\\share\\a"}),
    RowName);

TEST(JoinPath, OneBackslashBetween) {
    EXPECT_EQ(JoinPath(L"C:\\fs9", L"a.cbi"), L"C:\\fs9\\a.cbi");
    EXPECT_EQ(JoinPath(L"C:\\", L"a.cbi"), L"C:\\a.cbi");
    EXPECT_EQ(JoinPath(L"", L"a.cbi"), L"\\a.cbi");
}

TEST(PathParts, EndingsAndFolders) {
    EXPECT_TRUE(HasFileEnding(L"Europe.cbi"));
    EXPECT_TRUE(HasFileEnding(L"C:\\x.y\\Europe.old"));
    EXPECT_FALSE(HasFileEnding(L"Europe"));
    EXPECT_FALSE(HasFileEnding(L"C:\\x.y\\Europe"));
    EXPECT_FALSE(HasFileEnding(L".hidden"));
    EXPECT_FALSE(HasFolderPart(L"Europe.cbi"));
    EXPECT_TRUE(HasFolderPart(L"libs\\Europe"));
    EXPECT_TRUE(HasFolderPart(L"libs/Europe"));
    EXPECT_TRUE(HasFolderPart(L"C:Europe"));
    EXPECT_EQ(FileNameOfPath(L"C:\\fs9\\Europe.cbi"), L"Europe.cbi");
    EXPECT_EQ(FileNameOfPath(L"Europe"), L"Europe");
}

} // namespace
