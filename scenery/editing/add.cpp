#include "scenery/editing/add.h"

#include <algorithm>
#include <optional>
#include <unordered_set>

#include "base/error.h"
#include "base/fileops.h"
#include "base/path.h"
#include "base/text.h"
#include "base/widetext.h"
#include "scenery/editing/edits.h"
#include "scenery/editing/picking.h"
#include "scenery/files/installed.h"
#include "scenery/files/libraryfile.h"
#include "scenery/files/simulatorfiles.h"
#include "scenery/format/renumber.h"

std::vector<AddedArea> AddAreas(FileSystem& files, const std::wstring& simulatorFolder,
                                const std::wstring& libraryPath, const std::wstring& sourcePath,
                                const std::vector<std::wstring>& names, HistoryTime now,
                                bool* installed, LibraryWritten* written) {
    CheckEditableLibrary(files, simulatorFolder, libraryPath);
    HeldLibrary library(files, libraryPath);
    LibraryDocument& document = library.Document();
    // Both held until the library's new text is in place; a source that is the library itself is
    // the one document.
    std::optional<HeldLibrary> heldSource;
    if (!IsSameFile(files, libraryPath, sourcePath))
        heldSource.emplace(files, sourcePath);
    const LibraryDocument& sourceDocument = heldSource ? heldSource->Document() : document;
    const DocumentAreas source(sourceDocument, simulatorFolder);
    const DocumentAreas held(document, simulatorFolder);
    const std::wstring libraryName(FileNameOfPath(libraryPath));
    const std::wstring sourceName(FileNameOfPath(sourcePath));

    std::vector<std::optional<std::size_t>> picks;
    std::vector<std::wstring> refusalsOf(names.size());
    std::unordered_set<std::wstring> wanted;
    for (std::size_t i = 0; i < names.size(); ++i) {
        picks.push_back(source.Pick(names[i], sourceName, refusalsOf[i]));
        if (picks.back())
            wanted.insert(source.Key(*picks.back()));
    }
    // The library's areas are looked at once, for the keys of the areas picked.
    std::unordered_set<std::wstring> heldKeys;
    for (std::size_t i = 0; i < document.AreaCount() && !wanted.empty(); ++i)
        if (std::wstring key = held.Key(i); wanted.count(key) != 0)
            heldKeys.insert(std::move(key));

    std::vector<std::size_t> chosen;
    std::vector<std::string> sections;
    std::wstring refusals;
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::wstring refusal = refusalsOf[i];
        if (const std::optional<std::size_t> area = picks[i]) {
            if (std::find(chosen.begin(), chosen.end(), *area) != chosen.end())
                continue; // named twice: added once
            std::string section(sourceDocument.Section(*area));
            if (!heldKeys.insert(source.Key(*area)).second) {
                refusal = libraryName + L" holds " + source.Describe(*area) + L" already";
            } else {
                chosen.push_back(*area);
                sections.push_back(std::move(section));
                continue;
            }
        }
        refusals += (refusals.empty() ? L"" : L"\n") + refusal;
    }
    if (!refusals.empty())
        throw Error(ToUtf8(refusals));

    const bool wasInstalled =
        IsInstalledLibrary(files, SimulatorFiles(simulatorFolder).Config(), libraryPath);
    std::vector<AddedArea> added;
    for (const std::string& section : sections) {
        const std::size_t index = document.Append(section);
        added.push_back({held.Keyed(index), document.Number(index)});
    }
    const std::string bytes = LibraryBytes(document);
    // Both holds go as the new text is put in place.
    if (heldSource)
        heldSource->Hold().CloseQuietly();
    const LibraryWritten done = WriteLibraryFile(files, simulatorFolder, libraryPath, bytes,
                                                 library.Stamp(), now, {.held = &library.Hold()});
    if (written)
        *written = done;
    if (installed)
        *installed = wasInstalled;
    return added;
}

std::wstring DescribeAddedArea(const AddedArea& added, const std::wstring& libraryName) {
    return L"Added " + DescribeArea(added.area) + L" to " + libraryName + L" as [Area." +
           FromAnsi(ZeroPadNumber(std::int64_t(added.number), 3)) + L"]";
}
