#include "scenery/areafile.h"

#include "base/error.h"
#include "base/path.h"
#include "base/widetext.h"
#include "scenery/fileops.h"

namespace {

KeyedArea& Keyed(KeyedArea& keyed, const std::wstring& simulatorFolder) {
    keyed.title = FromAnsi(keyed.area.title);
    keyed.local = FromAnsi(keyed.area.local);
    keyed.key = AreaKey(simulatorFolder, keyed.local, keyed.title);
    return keyed;
}

// Reads the file at `path` with an AreaReader; `read` does the reading.
template <typename Reading>
void WithAreaReader(FileSystem& files, const std::wstring& path, Reading read) {
    OpenFile file(files);
    Check(file.OpenForReading(path));
    FileSource source(files, file.Handle());
    AreaReader reader(source);
    read(reader);
    Check(file.Close());
}

} // namespace

void CheckIsSceneryLibrary(FileSystem& files, const std::wstring& path) {
    std::wstring problem;
    WithAreaReader(files, path, [&](AreaReader& reader) {
        problem = DescribeNonLibrary(reader.Finish(), FileNameOfPath(path));
    });
    if (!problem.empty())
        throw Error(ToUtf8(problem));
}

void ReadAreas(FileSystem& files, const std::wstring& simulatorFolder, const std::wstring& path,
               const std::function<bool(KeyedArea&)>& visit) {
    WithAreaReader(files, path, [&](AreaReader& reader) {
        KeyedArea keyed;
        while (reader.Next(keyed.area))
            if (!visit(Keyed(keyed, simulatorFolder)))
                break;
    });
}

std::vector<KeyedArea> ReadAllAreas(FileSystem& files, const std::wstring& simulatorFolder,
                                    const std::wstring& path, LibraryFacts* facts) {
    std::vector<KeyedArea> areas;
    WithAreaReader(files, path, [&](AreaReader& reader) {
        KeyedArea keyed;
        while (reader.Next(keyed.area))
            areas.push_back(Keyed(keyed, simulatorFolder));
        if (facts)
            *facts = reader.Finish();
    });
    return areas;
}

std::wstring DescribeArea(const KeyedArea& area) {
    const std::wstring title = area.title.empty() ? L"(no title)" : L"\"" + area.title + L"\"";
    return title + L" (" + (area.local.empty() ? L"no Local= folder" : area.local) + L")";
}
