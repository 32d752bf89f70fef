#include "scenery/files/installed.h"

#include <gtest/gtest.h>

#include "support/memoryfilesystem.h"

namespace {

const std::string kLibrary = "[Area.012]\nTitle=Addon\nLayer=12\n[Area.003]\nTitle=Base\nLayer=3\n";
const std::string kInstalled =
    "[Area.001]\r\nTitle=Addon\r\nLayer=1\r\n[Area.002]\r\nTitle=Base\r\nLayer=2\r\n";

// Many areas, so that both files span several reading blocks.
std::string Big(const char* lineEnd) {
    std::string text;
    for (int area = 1; area <= 20000; ++area)
        text += "[Area." + std::to_string(area) + "]" + lineEnd + "Title=Area " +
                std::to_string(area) + lineEnd + "Layer=1" + lineEnd;
    return text;
}

std::string BigInstalled() {
    std::string text;
    for (int area = 1; area <= 20000; ++area) {
        const std::string number = std::to_string(area);
        text += "[Area." + std::string(number.size() < 3 ? 3 - number.size() : 0, '0') + number +
                "]\r\nTitle=Area " + number + "\r\nLayer=" + number + "\r\n";
    }
    return text;
}

struct MarkCase {
    const char* name;
    std::string library;
    std::string config;
    bool installed;
};

TEST(InstalledLibrary, IsTheOneWhoseRenumberingGivesSceneryCfg) {
    const MarkCase cases[] = {
        {"renumbered", kLibrary, kInstalled, true},
        {"both empty", "", "", true},
        {"library empty", "", kInstalled, false},
        {"config empty", kLibrary, "", false},
        {"config has one more byte", kLibrary, kInstalled + " ", false},
        {"config lacks the last byte", kLibrary, kInstalled.substr(0, kInstalled.size() - 1),
         false},
        {"one title differs", kLibrary,
         "[Area.001]\r\nTitle=Addon\r\nLayer=1\r\n[Area.002]\r\n"
         "Title=base\r\nLayer=2\r\n",
         false},
        {"the config is the library itself", kInstalled, kInstalled, true},
        {"big", Big("\n"), BigInstalled(), true},
        {"big, second byte differs", Big("\n"),
         BigInstalled().substr(0, 1) + "x" + BigInstalled().substr(2), false},
        {"big, differs at the very end", Big("\n"), BigInstalled() + "\r\n", false},
    };
    MemoryFileSystem files;
    for (const MarkCase& c : cases) {
        SCOPED_TRACE(c.name);
        files.AddFile(L"C:\\FS9\\scenery.cfg", c.config);
        files.AddFile(L"C:\\FS9\\library.cbi", c.library);
        EXPECT_EQ(IsInstalledLibrary(files, L"C:\\FS9\\scenery.cfg", L"C:\\FS9\\library.cbi"),
                  c.installed);
        EXPECT_EQ(files.OpenHandles(), 0u);
    }
}

TEST(InstalledLibrary, AFileThatCannotBeReadMatchesNothing) {
    MemoryFileSystem files;
    files.AddFile(L"C:\\FS9\\library.cbi", kLibrary);
    EXPECT_FALSE(IsInstalledLibrary(files, L"C:\\FS9\\scenery.cfg", L"C:\\FS9\\library.cbi"));
    files.AddFile(L"C:\\FS9\\scenery.cfg", kInstalled);
    EXPECT_FALSE(IsInstalledLibrary(files, L"C:\\FS9\\scenery.cfg", L"C:\\FS9\\gone.cbi"));
    EXPECT_EQ(files.OpenHandles(), 0u);
}

} // namespace
