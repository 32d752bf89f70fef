#include "scenery/files/areafile.h"

#include "base/error.h"
#include "base/fileops.h"
#include "base/path.h"
#include "base/text.h"
#include "base/widetext.h"
#include "scenery/files/scenerytext.h"
#include "scenery/format/layers.h"

namespace {

// ANSI text as Windows converts it; plain ASCII, the usual case, without the system call.
std::wstring Widened(std::string_view text) {
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return FromAnsi(text);
    return {text.begin(), text.end()};
}

KeyedArea& Keyed(KeyedArea& keyed, const AreaKeys& keys) {
    // The title is only the key of an area without Local=.
    keyed.key = keyed.area.local.empty() ? keys.Of(L"", Widened(keyed.area.title))
                                         : keys.Of(Widened(keyed.area.local), L"");
    return keyed;
}

// Hands each area `reader` reads to `visit` with its identity, until `visit` returns false.
template <typename Visit>
void VisitAreas(AreaReader& reader, const std::wstring& simulatorFolder, Visit&& visit) {
    const AreaKeys keys(simulatorFolder);
    KeyedArea keyed;
    while (reader.Next(keyed.area))
        if (!visit(Keyed(keyed, keys)))
            return;
}

} // namespace

void WithAreaReader(FileSystem& files, const std::wstring& path,
                    const std::function<void(AreaReader&)>& read) {
    SceneryTextFile file(files, path);
    AreaReader reader(file.Text(), file.Form());
    read(reader);
    file.Close();
}

void CheckIsSceneryLibrary(FileSystem& files, const std::wstring& path) {
    ReadLibrary(files, L"", path, nullptr);
}

void ReadLibrary(FileSystem& files, const std::wstring& simulatorFolder, const std::wstring& path,
                 const std::function<void(const KeyedArea&)>& visit) {
    std::wstring problem;
    WithAreaReader(files, path, [&](AreaReader& reader) {
        if (visit)
            VisitAreas(reader, simulatorFolder, [&](KeyedArea& area) {
                visit(area);
                return true;
            });
        problem = DescribeNonLibrary(reader.Finish(), FileNameOfPath(path));
    });
    if (!problem.empty())
        throw Error(ToUtf8(problem));
}

void ReadAreas(FileSystem& files, const std::wstring& simulatorFolder, const std::wstring& path,
               const std::function<bool(KeyedArea&)>& visit) {
    WithAreaReader(files, path,
                   [&](AreaReader& reader) { VisitAreas(reader, simulatorFolder, visit); });
}

bool ReadAreasOfLibrary(FileSystem& files, const std::wstring& simulatorFolder,
                        const std::wstring& path, const std::function<bool(KeyedArea&)>& visit) {
    bool library = false;
    WithAreaReader(files, path, [&](AreaReader& reader) {
        VisitAreas(reader, simulatorFolder, visit);
        library = DescribeNonLibrary(reader.Finish(), L"").empty();
    });
    return library;
}

std::vector<KeyedArea> ReadAllAreas(FileSystem& files, const std::wstring& simulatorFolder,
                                    const std::wstring& path, LibraryFacts* facts) {
    std::vector<KeyedArea> areas;
    WithAreaReader(files, path, [&](AreaReader& reader) {
        VisitAreas(reader, simulatorFolder, [&](KeyedArea& area) {
            areas.push_back(std::move(area));
            return true;
        });
        if (facts)
            *facts = reader.Finish();
    });
    return areas;
}

std::wstring KeyedArea::Title() const {
    return Widened(area.title);
}

std::wstring KeyedArea::Local() const {
    return Widened(area.local);
}

bool LoadsByLayer(std::wstring_view path) {
    std::wstring_view name = FileNameOfPath(path);
    while (!name.empty() && (name.back() == L'.' || name.back() == L' '))
        name.remove_suffix(1); // as Windows drops them
    return SameNameIgnoringCase(name, L"scenery.cfg") ||
           SameNameIgnoringCase(name, L"scenery.old") ||
           SameNameIgnoringCase(name, L"NewScenery.cfg");
}

void SortByLayer(std::vector<KeyedArea>& areas) {
    std::vector<std::optional<std::int64_t>> layers;
    layers.reserve(areas.size());
    for (const KeyedArea& area : areas)
        layers.push_back(area.area.layer);
    if (InFileOrder(layers))
        return;
    std::vector<KeyedArea> sorted;
    sorted.reserve(areas.size());
    for (const std::size_t i : LayerOrder(layers))
        sorted.push_back(std::move(areas[i]));
    areas = std::move(sorted);
}

std::wstring DescribeArea(const KeyedArea& area) {
    const std::wstring title =
        area.area.title.empty() ? L"(no title)" : L"\"" + CutForMessage(area.Title()) + L"\"";
    return title + L" (" +
           (area.area.local.empty() ? L"no Local= folder"
                                    : CutForMessage(area.Local(), kShownFolderLength)) +
           L")";
}

std::vector<KeyedArea> ReadLibraryAreas(FileSystem& files, const std::wstring& simulatorFolder,
                                        const std::wstring& path) {
    LibraryFacts facts;
    std::vector<KeyedArea> areas = ReadAllAreas(files, simulatorFolder, path, &facts);
    if (const std::wstring problem = DescribeNonLibrary(facts, FileNameOfPath(path));
        !problem.empty())
        throw Error(ToUtf8(problem));
    return areas;
}
