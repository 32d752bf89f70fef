#include "scenery/editing/order.h"

#include <optional>
#include <vector>

#include "base/path.h"
#include "scenery/editing/edits.h"
#include "scenery/files/libraryfile.h"
#include "scenery/format/layers.h"

OrderedLibrary OrderLibrary(FileSystem& files, const std::wstring& simulatorFolder,
                            const std::wstring& libraryPath, HistoryTime now) {
    CheckEditableLibrary(files, simulatorFolder, libraryPath);
    HeldLibrary library(files, libraryPath);
    LibraryDocument& document = library.Document();
    OrderedLibrary ordered;
    ordered.areas = document.AreaCount();
    std::vector<std::optional<std::int64_t>> layers;
    layers.reserve(document.AreaCount());
    for (std::size_t i = 0; i < document.AreaCount(); ++i)
        layers.push_back(document.Layer(i));
    ordered.moved = MovedByLayerOrder(layers);
    if (ordered.moved == 0)
        return ordered;

    ordered.written =
        WriteLibraryFile(files, simulatorFolder, libraryPath, InLayerOrder(document.FileBytes()),
                         library.Stamp(), now, {.held = &library.Hold()});
    return ordered;
}

std::wstring DescribeOrderedLibrary(const OrderedLibrary& ordered,
                                    const std::wstring& libraryName) {
    if (ordered.moved == 0)
        return libraryName + L" is in Layer= order already; nothing changed";
    return L"Put the areas of " + libraryName + L" in Layer= order: " +
           std::to_wstring(ordered.moved) + L" of " + std::to_wstring(ordered.areas) +
           L" areas moved";
}
