#pragma once

#include <string>
#include <vector>

#include "scenery/areafile.h"

class FileSystem;

// The areas of `folder`\scenery.cfg whose folder neither a library (*.cbi) in `folder` nor the
// library at `libraryPath` holds: the areas that installing a library would leave only in
// scenery.old, as an add-on installer adds its area to scenery.cfg alone. Order and on/off
// changes do not count. Each library is read only until every area is accounted for; one that
// cannot be read holds nothing. None when there is no scenery.cfg; raises the I/O error of one
// that cannot be read.
std::vector<KeyedArea> FindUnsavedAreas(FileSystem& files, const std::wstring& folder,
                                        const std::wstring& libraryPath);

// Why an install is refused, over several lines: the first ten areas, a count of the rest, and
// the ways on.
std::wstring DescribeUnsavedAreas(const std::vector<KeyedArea>& areas);
