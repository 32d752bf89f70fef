#include "scenery/editing/add.h"

#include <algorithm>
#include <limits>
#include <map>
#include <memory>
#include <unordered_map>

#include "base/error.h"
#include "base/fileops.h"
#include "base/path.h"
#include "base/text.h"
#include "base/widetext.h"
#include "scenery/format/linereader.h"
#include "scenery/format/linerule.h"
#include "scenery/format/renumber.h"

namespace {

constexpr size_t kCandidatesShown = 10;
constexpr char kLineEnd[] = "\r\n";

std::wstring Listed(const std::vector<const KeyedArea*>& areas) {
    std::wstring text;
    for (size_t i = 0; i < areas.size() && i < kCandidatesShown; ++i)
        text += L"\n  " + FromAnsi(areas[i]->area.header) + L" " + DescribeArea(*areas[i]);
    if (areas.size() > kCandidatesShown)
        text += L"\n  and " + std::to_wstring(areas.size() - kCandidatesShown) + L" more";
    return text;
}

// The area `name` picks, or the reason why it picks none.
const KeyedArea* Pick(const std::vector<KeyedArea>& source, const std::wstring& simulatorFolder,
                      const std::wstring& name, const std::wstring& sourceName,
                      std::wstring& refusal) {
    const std::wstring folderKey = AreaKeys(simulatorFolder).Of(name, L"");
    std::vector<const KeyedArea*> matches;
    for (const KeyedArea& area : source)
        if (SameNameIgnoringCase(area.Title(), name) ||
            (!area.area.local.empty() && area.key == folderKey))
            matches.push_back(&area);
    if (matches.size() == 1)
        return matches.front();
    if (matches.empty()) {
        for (const KeyedArea& area : source)
            if (ContainsNameIgnoringCase(area.Title(), name) ||
                ContainsNameIgnoringCase(area.Local(), name))
                matches.push_back(&area);
        refusal = L"No area of " + sourceName + L" has the title or folder \"" + name + L"\"";
        if (!matches.empty())
            refusal += L"; these hold it:" + Listed(matches);
    } else {
        refusal = L"\"" + name + L"\" names " + std::to_wstring(matches.size()) + L" areas of " +
                  sourceName + L"; name one by its folder:" + Listed(matches);
    }
    return nullptr;
}

// Copies `size` bytes of the open file `from` into `to`; all that is left when `size` is the
// largest value.
void CopyPart(FileSystem& files, FileHandle from, std::uint64_t size, PendingFileSink& to) {
    constexpr std::uint32_t kBlock = 64 * 1024;
    const std::unique_ptr<char[]> buffer(new char[kBlock]);
    while (size > 0) {
        std::uint32_t got = 0;
        Check(files.Read(from, buffer.get(), std::uint32_t(std::min<std::uint64_t>(size, kBlock)),
                         got));
        if (got == 0)
            return;
        to.Write(buffer.get(), got);
        size -= got;
    }
}

// The lines of the chosen areas of the file at `path`, each area's trailing blank lines left out.
// Each area is chosen once, so no two start at one line; reading stops after the last of them.
std::vector<std::vector<std::string>> SectionLines(FileSystem& files, const std::wstring& path,
                                                   const std::vector<const KeyedArea*>& areas) {
    std::map<std::uint64_t, size_t> starts; // first line -> the area starting there
    std::uint64_t lastLine = 0;
    for (size_t i = 0; i < areas.size(); ++i) {
        starts[areas[i]->area.firstLine] = i;
        lastLine = std::max(lastLine, areas[i]->area.lastLine);
    }
    std::vector<std::vector<std::string>> sections(areas.size());
    OpenFile file(files);
    Check(file.OpenForReading(path));
    FileSource source(files, file.Handle());
    LineReader lines(source);
    std::string line;
    std::vector<std::string>* section = nullptr; // the one the current line belongs to
    std::uint64_t sectionEnd = 0;
    for (std::uint64_t number = 1; number <= lastLine && lines.Next(line); ++number) {
        if (const auto at = starts.find(number); at != starts.end()) {
            section = &sections[at->second];
            sectionEnd = areas[at->second]->area.lastLine;
        }
        if (!section)
            continue;
        section->push_back(line);
        if (number == sectionEnd)
            section = nullptr;
    }
    Check(file.Close());
    for (std::vector<std::string>& kept : sections)
        while (!kept.empty() && kept.back().empty())
            kept.pop_back();
    return sections;
}

} // namespace

std::vector<AddedArea> AddAreas(FileSystem& files, const std::wstring& simulatorFolder,
                                const std::wstring& libraryPath, const std::wstring& sourcePath,
                                const std::vector<std::wstring>& names) {
    LibraryFacts facts;
    const std::vector<KeyedArea> library =
        ReadAllAreas(files, simulatorFolder, libraryPath, &facts);
    const std::wstring libraryName(FileNameOfPath(libraryPath));
    if (const std::wstring problem = DescribeNonLibrary(facts, libraryName); !problem.empty())
        throw Error(ToUtf8(problem));
    const std::vector<KeyedArea> source = ReadLibraryAreas(files, simulatorFolder, sourcePath);
    const std::wstring sourceName(FileNameOfPath(sourcePath));

    std::unordered_map<std::wstring, const KeyedArea*> held; // the library's, then the added
    for (const KeyedArea& area : library)
        held.try_emplace(area.key, &area);
    std::vector<const KeyedArea*> chosen;
    std::wstring refusals;
    for (const std::wstring& name : names) {
        std::wstring refusal;
        const KeyedArea* area = Pick(source, simulatorFolder, name, sourceName, refusal);
        if (area && std::find(chosen.begin(), chosen.end(), area) != chosen.end())
            continue; // named twice: added once
        if (area) {
            const auto [at, isNew] = held.try_emplace(area->key, area);
            if (isNew) {
                chosen.push_back(area);
                continue;
            }
            refusal = libraryName + L" holds " + DescribeArea(*area) + L" already";
        }
        refusals += (refusals.empty() ? L"" : L"\n") + refusal;
    }
    if (!refusals.empty())
        throw Error(ToUtf8(refusals));

    std::uint32_t attributes = 0;
    if (!IsFile(files, libraryPath, &attributes))
        RaiseIoError(kErrorFileNotFound);
    CheckReplaceable(files, libraryPath, attributes);
    const std::vector<std::vector<std::string>> sections = SectionLines(files, sourcePath, chosen);

    PendingFile written(files, libraryPath);
    Check(written.Create(/*shareRead=*/false));
    PendingFileSink out(written);
    OpenFile original(files);
    Check(original.OpenForReading(libraryPath));
    CopyPart(files, original.Handle(), facts.contentSize, out);
    if (!facts.contentEnded)
        out.Write(kLineEnd);
    std::vector<AddedArea> added;
    std::uint64_t number = facts.highestNumber;
    for (size_t i = 0; i < chosen.size(); ++i) {
        if (i > 0 || !facts.lastLineEmpty)
            out.Write(kLineEnd); // a blank line before each area, as FS9 writes them
        added.push_back({*chosen[i], ++number});
        for (const std::string& line : sections[i]) {
            switch (ClassifyLine(line)) {
            case LineKind::AreaHeader:
                out.Write("[Area." + ZeroPadNumber(std::int64_t(number), 3) + "]");
                break;
            case LineKind::Layer:
                out.Write("Layer=" + std::to_string(number));
                break;
            case LineKind::Other:
                out.Write(line);
                break;
            }
            out.Write(kLineEnd);
        }
    }
    // The end mark and what follows it stay at the end.
    CopyPart(files, original.Handle(), std::numeric_limits<std::uint64_t>::max(), out);
    Check(original.Close());
    Check(written.Complete());
    Check(written.PutInPlace());
    return added;
}

std::wstring DescribeAddedArea(const AddedArea& added, const std::wstring& libraryName) {
    return L"Added " + DescribeArea(added.area) + L" to " + libraryName + L" as [Area." +
           FromAnsi(ZeroPadNumber(std::int64_t(added.number), 3)) + L"]";
}
