#include "scenery/files/areafile.h"

#include <gtest/gtest.h>

#include "base/filesystem.h"
#include "support/errorof.h"
#include "support/tempfolder.h"

namespace {

TEST(CheckIsSceneryLibrary, NamesTheFileAndWhyItIsNone) {
    TempFolder folder(L"sceneryswitch-areas");
    WriteFileBytes(folder / L"Europe.cbi", "[Area.001]\r\nTitle=Europe\r\n\x1a");
    WriteFileBytes(folder / L"Wide.cbi", std::string("\xff\xfe[\0A\0", 6));
    const auto check = [&](const wchar_t* name) {
        return ErrorOf([&] { CheckIsSceneryLibrary(SystemFileSystem(), folder / name); });
    };
    EXPECT_EQ(check(L"Europe.cbi"), "");
    EXPECT_EQ(check(L"Wide.cbi"), "Wide.cbi is saved as Unicode (UTF-16); save it as ANSI text");
    EXPECT_EQ(check(L"Gone.cbi"), "File not found");
}

TEST(ReadAreas, KeysAreasAndStopsWhenAsked) {
    TempFolder folder(L"sceneryswitch-areas");
    WriteFileBytes(folder / L"Europe.cbi",
                   "[Area.001]\r\nTitle=Rome\r\nLocal=Addon Scenery\\LIRF\\\r\n"
                   "[Area.002]\r\nTitle=Paris\r\n[Area.003]\r\n");
    std::vector<std::wstring> seen;
    ReadAreas(SystemFileSystem(), L"C:\\FS9", folder / L"Europe.cbi", [&](KeyedArea& area) {
        seen.push_back(area.key + L" " + DescribeArea(area));
        return seen.size() < 2;
    });
    const std::vector<std::wstring> expected = {
        L"C:\\FS9\\ADDON SCENERY\\LIRF \"Rome\" (Addon Scenery\\LIRF\\)",
        L"|PARIS \"Paris\" (no Local= folder)"};
    EXPECT_EQ(seen, expected);
}

} // namespace
