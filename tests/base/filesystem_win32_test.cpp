// The real file system under the same tests as the one in memory.
#include "base/filesystem.h"

#include "filesystemcontract.h"
#include "support/tempfolder.h"

namespace {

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
