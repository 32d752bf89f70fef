#include "scenery/reporting/check.h"

#include <unordered_map>

#include "base/fileops.h"
#include "base/path.h"
#include "base/text.h"
#include "base/widetext.h"
#include "scenery/files/areafile.h"
#include "scenery/format/areas.h"
#include "scenery/format/document.h"
#include "scenery/format/layers.h"

namespace {

enum class FolderState { Present, NoScenerySubfolder, Missing };

// What the file system says of each area's folder, in as few calls as can tell it. Most folders
// are there, and one lookup of the scenery subfolder answers for the folder too. Where that lookup
// fails, the parent folder is listed, once, and its listing tells for the other areas in it which
// folders are missing (with no lookup that would search a large folder for another letter case)
// and how each folder that is there is spelled.
class FolderLookup {
public:
    explicit FolderLookup(FileSystem& files) : files_(files) {}

    // The state of `folder` (AreaKeys::FolderOf), whose identity is `key`.
    FolderState Look(const std::wstring& folder, const std::wstring& key) {
        const std::size_t slash = key.find_last_of(L'\\');
        if (slash == std::wstring::npos || slash + 1 == key.size())
            return LookUp(folder); // a drive's root
        std::wstring parent = key.substr(0, slash);
        auto listing = listings_.find(parent);
        if (listing == listings_.end()) {
            if (IsDirectory(files_, JoinPath(folder, L"scenery")))
                return FolderState::Present;
            listing = listings_.try_emplace(std::move(parent), List(folder)).first;
        }
        const Listing& listed = listing->second;
        if (listed.error == kErrorFileNotFound || listed.error == kErrorPathNotFound)
            return FolderState::Missing; // no parent, no folder in it
        if (listed.error != 0)
            return LookUp(folder);
        const auto entry = listed.entries.find(key.substr(slash + 1));
        if (entry == listed.entries.end() || (entry->second.attributes & kAttributeDirectory) == 0)
            return FolderState::Missing;
        const std::wstring spelled = JoinPath(listed.path, entry->second.name);
        return IsDirectory(files_, JoinPath(spelled, L"scenery")) ? FolderState::Present
                                                                  : FolderState::NoScenerySubfolder;
    }

private:
    struct Listing {
        SystemError error = 0;
        std::wstring path;                                   // the parent folder as listed
        std::unordered_map<std::wstring, FileEntry> entries; // by their names' FoldNameCase
    };

    // The parent of `folder`.
    Listing List(const std::wstring& folder) {
        Listing listing;
        listing.path = WithoutTrailingDotsAndSpaces(FolderOfPath(folder));
        std::vector<FileEntry> entries;
        listing.error = files_.ListEntries(listing.path, entries);
        if (listing.error != 0)
            return listing;
        listing.entries.reserve(entries.size());
        for (FileEntry& entry : entries) {
            std::wstring name = FoldNameCase(entry.name);
            listing.entries.try_emplace(std::move(name), std::move(entry));
        }
        return listing;
    }

    // One folder by itself, where its parent cannot be listed.
    FolderState LookUp(const std::wstring& folder) {
        if (!IsDirectory(files_, folder))
            return FolderState::Missing;
        return IsDirectory(files_, JoinPath(folder, L"scenery")) ? FolderState::Present
                                                                 : FolderState::NoScenerySubfolder;
    }

    FileSystem& files_;
    std::unordered_map<std::wstring, Listing> listings_; // by the parent folder's identity
};

class Checker {
public:
    Checker(FileSystem& files, const std::wstring& simulatorFolder, bool loadsByLayer)
        : keys_(simulatorFolder), folders_(files), loadsByLayer_(loadsByLayer) {}

    void Area(const SceneryArea& area) {
        ++report_.areas;
        const std::int64_t rank = LoadingRank(area.layer, std::size_t(area.position));
        if (report_.areas > 1 && rank < lastRank_)
            layersOutOfOrder_ = true;
        lastRank_ = rank;
        if (loadsByLayer_)
            CheckLoadingOrder(area);

        if (area.local.empty()) {
            Report(area, AreaProblem::Kind::NoLocal);
            return;
        }
        const std::wstring folder = keys_.FolderOf(FromAnsi(area.local));
        const std::wstring key = AreaKeys::FolderKey(folder);
        const auto [named, isNew] = named_.try_emplace(key, Folder{area.header, {}});
        if (isNew)
            named->second.state = folders_.Look(folder, key);
        if (named->second.state == FolderState::Missing)
            Report(area, AreaProblem::Kind::FolderMissing);
        else if (named->second.state == FolderState::NoScenerySubfolder)
            Report(area, AreaProblem::Kind::NoScenerySubfolder);
        if (!isNew)
            Report(area, AreaProblem::Kind::SameFolder, named->second.firstArea);
    }

    // Whether an area has a lower Layer= value than one before it (LayerOrder).
    bool LayersOutOfOrder() const { return layersOutOfOrder_; }

    CheckReport Finish() { return std::move(report_); }

private:
    struct Folder {
        std::string firstArea; // the header of the first area that names it
        FolderState state;
    };

    // What leaves the area's place in FS9's order uncertain.
    void CheckLoadingOrder(const SceneryArea& area) {
        if (const std::uint64_t number = AreaHeaderNumber(area.header); number != 0) {
            const auto [first, isNew] = headers_.try_emplace(number, area.header);
            if (!isNew)
                Report(area, AreaProblem::Kind::SameHeader, first->second);
        }
        if (!area.hasLayer) {
            Report(area, AreaProblem::Kind::NoLayer);
        } else if (!area.layer) {
            Report(area, AreaProblem::Kind::LayerNoNumber);
        } else {
            const auto [first, isNew] = layers_.try_emplace(*area.layer, area.header);
            if (!isNew)
                Report(area, AreaProblem::Kind::SameLayer, first->second);
        }
    }

    void Report(const SceneryArea& area, AreaProblem::Kind kind, const std::string& other = {}) {
        report_.problems.push_back({kind, FromAnsi(area.header), FromAnsi(area.title), !area.active,
                                    FromAnsi(area.local), FromAnsi(other),
                                    FromAnsi(area.layerText)});
    }

    AreaKeys keys_;
    FolderLookup folders_;
    std::unordered_map<std::wstring, Folder> named_; // each folder named so far, by its identity
    bool loadsByLayer_;
    std::unordered_map<std::uint64_t, std::string> headers_; // each [Area.N] so far, by N
    std::unordered_map<std::int64_t, std::string> layers_;   // each Layer= so far: its header
    std::int64_t lastRank_ = 0;
    bool layersOutOfOrder_ = false;
    CheckReport report_;
};

std::wstring Counted(int count, const wchar_t* one, const wchar_t* many) {
    return std::to_wstring(count) + L" " + (count == 1 ? one : many);
}

// The report of `checker`, with what the facts of the whole file `name` say.
CheckReport Report(Checker& checker, const LibraryFacts& facts, const std::wstring& name,
                   bool loadsByLayer) {
    CheckReport report = checker.Finish();
    if (std::wstring problem = DescribeNonLibrary(facts, name); !problem.empty())
        report.fileProblems.push_back(std::move(problem));
    if (facts.form.utf8 && report.fileProblems.empty())
        report.notes.push_back(L"Note: " + name +
                               L" is UTF-8 text; it is read, and installed, as its ANSI form, "
                               L"which FS9 reads");
    if (facts.activeAreas > kMostActiveAreas)
        report.notes.push_back(
            L"Note: " + std::to_wstring(facts.activeAreas) +
            L" areas are active; FS9 is reported to load at most " +
            std::to_wstring(kMostActiveAreas) +
            L" layers and then to ignore their order, loading for certain only the areas marked "
            L"Required=TRUE");
    if (checker.LayersOutOfOrder())
        report.notes.push_back(
            L"Note: the Layer= values of " + name +
            L" order its areas otherwise than the file does; " +
            (loadsByLayer
                 ? L"FS9 loads them in Layer= order, and status, diff and save take that order"
                 : L"install refuses it, as it would change their priority: 'order " + name +
                       L"' puts the file in Layer= order, and install --force numbers them in "
                       L"file order"));
    return report;
}

// `value` without a CR that the line rule drops.
std::string WithoutCrs(std::string_view value) {
    std::string text(value);
    std::erase(text, '\r');
    return text;
}

} // namespace

CheckReport CheckSceneryLibrary(FileSystem& files, const std::wstring& simulatorFolder,
                                const std::wstring& libraryPath) {
    const bool loadsByLayer = LoadsByLayer(libraryPath);
    Checker checker(files, simulatorFolder, loadsByLayer);
    LibraryFacts facts;
    WithAreaReader(files, libraryPath, [&](AreaReader& reader) {
        SceneryArea area;
        while (reader.Next(area))
            checker.Area(area);
        facts = reader.Finish();
    });
    return Report(checker, facts, std::wstring(FileNameOfPath(libraryPath)), loadsByLayer);
}

CheckReport CheckSceneryDocument(FileSystem& files, const std::wstring& simulatorFolder,
                                 const LibraryDocument& document, std::wstring_view name) {
    const bool loadsByLayer = LoadsByLayer(name);
    Checker checker(files, simulatorFolder, loadsByLayer);
    SceneryArea area;
    for (std::size_t index = 0; index < document.AreaCount(); ++index) {
        const LibraryDocument::Area& at = document.Areas()[index];
        const std::string_view section = document.Section(index);
        area.header = WithoutCrs(section.substr(0, section.find('\n')));
        area.title = WithoutCrs(document.Title(index));
        area.local = WithoutCrs(document.Local(index));
        area.active = document.IsActive(index);
        area.layer = document.Layer(index);
        area.hasLayer = at.layer.present;
        area.layerText = WithoutCrs(document.Value(at.layer));
        area.position = int(index + 1);
        checker.Area(area);
    }
    return Report(checker, document.Facts(), std::wstring(name), loadsByLayer);
}

std::wstring DescribeProblem(const AreaProblem& problem) {
    std::wstring text = problem.area;
    if (!problem.title.empty())
        text += L" \"" + CutForMessage(problem.title) + L"\"";
    if (problem.inactive)
        text += L" (inactive)";
    text += L": ";
    const std::wstring local = L"Local=" + problem.folder;
    switch (problem.kind) {
    case AreaProblem::Kind::FolderMissing:
        return text + local + L" does not exist";
    case AreaProblem::Kind::NoScenerySubfolder:
        return text + local + L" has no scenery subfolder";
    case AreaProblem::Kind::SameFolder:
        return text + local + L" is the same folder as in " + problem.otherArea;
    case AreaProblem::Kind::NoLayer:
        return text + L"no Layer= line, so its place in FS9's order is uncertain";
    case AreaProblem::Kind::LayerNoNumber:
        return text + L"Layer=" + problem.layer + L" is no number";
    case AreaProblem::Kind::SameLayer:
        return text + L"Layer=" + problem.layer + L" is the same as in " + problem.otherArea +
               L", so FS9's order of the two is uncertain";
    case AreaProblem::Kind::SameHeader:
        return text + L"the header of an earlier area too, so FS9 may take the two for one";
    case AreaProblem::Kind::NoLocal:
        break;
    }
    return text + L"no Local= folder";
}

std::wstring DescribeSummary(const CheckReport& report) {
    const int problems = static_cast<int>(report.problems.size() + report.fileProblems.size());
    return Counted(report.areas, L"area", L"areas") + L", " +
           (problems == 0 ? L"no problems" : Counted(problems, L"problem", L"problems"));
}
