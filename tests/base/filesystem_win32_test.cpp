// The real file system under the same tests as the one in memory.
#include "base/filesystem.h"

#include <windows.h>

#include <atomic>

#include "base/fileholders.h"
#include "base/folderwatch.h"
#include "filesystemcontract.h"
#include "support/tempfolder.h"

namespace {

// A hard link is one file under two names; Windows and Wine both say so.
TEST(SystemFileSystem, AHardLinkIsTheSameFile) {
    TempFolder folder(L"sceneryswitch-identity");
    WriteFileBytes(folder / L"scenery.cfg", "[Area.001]\r\n");
    ASSERT_TRUE(CreateHardLinkW((folder / L"link.cfg").c_str(), (folder / L"scenery.cfg").c_str(),
                                nullptr));
    FileIdentity original, link;
    ASSERT_EQ(SystemFileSystem().GetIdentity(folder / L"scenery.cfg", original), 0u);
    ASSERT_EQ(SystemFileSystem().GetIdentity(folder / L"link.cfg", link), 0u);
    EXPECT_EQ(original, link);
}

// The watch reports a file written, renamed and deleted by someone else, each in time, and
// nothing after it ends.
TEST(FolderWatch, ReportsEachChangeToTheFolder) {
    TempFolder folder(L"sceneryswitch-watch");
    std::atomic<int> reports{0};
    const HANDLE reported = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    auto watch = WatchFolder(folder.Path(), [&] {
        ++reports;
        SetEvent(reported);
    });
    ASSERT_TRUE(watch);
    const auto expectReport = [&](const char* change) {
        EXPECT_EQ(WaitForSingleObject(reported, 5000), WAIT_OBJECT_0) << change;
        Sleep(100); // the rest of one change's notifications
        ResetEvent(reported);
    };
    WriteFileBytes(folder / L"Europe.cbi", "[Area.001]\r\n");
    expectReport("written");
    ASSERT_TRUE(MoveFileW((folder / L"Europe.cbi").c_str(), (folder / L"Alps.cbi").c_str()));
    expectReport("renamed");
    ASSERT_TRUE(DeleteFileW((folder / L"Alps.cbi").c_str()));
    expectReport("deleted");
    watch.reset();
    const int before = reports;
    WriteFileBytes(folder / L"America.cbi", "[Area.001]\r\n");
    Sleep(300);
    EXPECT_EQ(reports, before);
    CloseHandle(reported);
    EXPECT_FALSE(WatchFolder(folder / L"missing", [] {}));
}

// This program's own hold on a file is none of another program's.
TEST(ProgramsHoldingFile, LeavesThisProgramOut) {
    TempFolder folder(L"sceneryswitch-holders");
    WriteFileBytes(folder / L"scenery.cfg", "[Area.001]\r\n");
    const HANDLE held = CreateFileW((folder / L"scenery.cfg").c_str(), GENERIC_READ, 0, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_EQ(ProgramsHoldingFile(folder / L"scenery.cfg"), std::vector<std::wstring>{});
    CloseHandle(held);
}

class SystemPlace : public FileSystemPlace {
public:
    FileSystem& Files() override { return SystemFileSystem(); }
    std::wstring Folder() const override { return folder_.Path(); }
    void MakeFolder(const std::wstring& name) override { folder_.MakeFolder(name); }

private:
    TempFolder folder_{L"sceneryswitch-filesystem"};
};

INSTANTIATE_TEST_SUITE_P(, FileSystemContract,
                         testing::Values(PlaceMaker{"System",
                                                    [] {
                                                        return std::make_unique<SystemPlace>();
                                                    }}),
                         RowName);

} // namespace
