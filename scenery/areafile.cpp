#include "scenery/areafile.h"

#include "base/error.h"
#include "base/path.h"
#include "base/widetext.h"
#include "scenery/fileops.h"

namespace {

// ANSI text as Windows converts it; plain ASCII, the usual case, without the system call.
std::wstring Widened(std::string_view text) {
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return FromAnsi(text);
    return {text.begin(), text.end()};
}

KeyedArea& Keyed(KeyedArea& keyed, const AreaKeys& keys) {
    keyed.title = Widened(keyed.area.title);
    keyed.local = Widened(keyed.area.local);
    keyed.key = keys.Of(keyed.local, keyed.title);
    return keyed;
}

// Reads the file at `path` with an AreaReader; `read` does the reading.
template <typename Reading>
void WithAreaReader(FileSystem& files, const std::wstring& path, Reading read) {
    OpenFile file(files);
    Check(file.OpenForReading(path));
    FileSource source(files, file.handle());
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
        const AreaKeys keys(simulatorFolder);
        KeyedArea keyed;
        while (reader.Next(keyed.area))
            if (!visit(Keyed(keyed, keys)))
                break;
    });
}

std::vector<KeyedArea> ReadAllAreas(FileSystem& files, const std::wstring& simulatorFolder,
                                    const std::wstring& path, LibraryFacts* facts) {
    std::vector<KeyedArea> areas;
    WithAreaReader(files, path, [&](AreaReader& reader) {
        const AreaKeys keys(simulatorFolder);
        KeyedArea keyed;
        while (reader.Next(keyed.area))
            areas.push_back(Keyed(keyed, keys));
        if (facts)
            *facts = reader.Finish();
    });
    return areas;
}

std::wstring DescribeArea(const KeyedArea& area) {
    const std::wstring title = area.title.empty() ? L"(no title)" : L"\"" + area.title + L"\"";
    return title + L" (" + (area.local.empty() ? L"no Local= folder" : area.local) + L")";
}
