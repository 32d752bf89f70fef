#pragma once

#include <string>
#include <unordered_set>
#include <vector>

#include "scenery/files/areafile.h"

class FileSystem;

// The areas of `folder`\scenery.cfg whose folder neither a library (*.cbi) in `folder` nor the
// library at `libraryPath` holds: the areas that installing a library would leave only in
// scenery.old, as an add-on installer adds its area to scenery.cfg alone. Order and on/off
// changes do not count. Each library is read only until every area is accounted for, and then to
// its end; one that cannot be read, or that is no scenery library (as install refuses it), holds
// nothing. The areas come in the order FS9 loads scenery.cfg (LayerOrder). None when there is no
// scenery.cfg; raises the I/O error of one that cannot be read.
std::vector<KeyedArea> FindUnsavedAreas(FileSystem& files, const std::wstring& folder,
                                        const std::wstring& libraryPath);

// The same search in steps, for a caller that reads the library it installs anyway: the areas of
// scenery.cfg are read first, the caller claims those its library holds, and Remaining reads the
// other libraries of the folder only until every area is claimed.
class UnsavedAreas {
public:
    // None when `folder` holds no scenery.cfg; raises the I/O error of one that cannot be read.
    UnsavedAreas(FileSystem& files, const std::wstring& folder);

    // Marks the areas with this identity as held by a library.
    void Claim(const std::wstring& key) { unclaimed_.erase(key); }

    // The areas no library holds, after reading the folder's libraries other than `claimedFrom`.
    std::vector<KeyedArea> Remaining(const std::wstring& claimedFrom);

private:
    FileSystem& files_;
    std::wstring folder_;
    std::vector<KeyedArea> areas_;
    std::unordered_set<std::wstring> unclaimed_;
};

// Why an install is refused, over several lines: the first ten areas, a count of the rest, and
// the ways on.
std::wstring DescribeUnsavedAreas(const std::vector<KeyedArea>& areas);
