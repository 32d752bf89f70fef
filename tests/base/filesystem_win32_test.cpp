// The real file system under the same tests as the one in memory.
#include "base/filesystem.h"

#include <windows.h>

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
