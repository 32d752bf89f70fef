#include "ui/editor/transfers.h"

#include <algorithm>
#include <memory>
#include <span>
#include <unordered_set>

#include "base/path.h"
#include "scenery/files/library.h"
#include "scenery/files/libraryfile.h"
#include "scenery/files/simulatorfiles.h"
#include "scenery/format/document.h"
#include "scenery/format/linerule.h"
#include "scenery/switching/save.h"
#include "ui/editor/editorsession.h"

namespace {

// A file name without its extension: "Europe" for "Europe.cbi".
std::wstring_view StemOf(std::wstring_view name) {
    const std::size_t dot = name.rfind(L'.');
    return dot == std::wstring_view::npos || dot == 0 ? name : name.substr(0, dot);
}

// An area's section as it can stand anywhere in a file: cut at an end mark, ended by a line end.
std::string StandaloneSection(std::string_view section, std::string_view lineEnd) {
    std::string text(section.substr(0, section.find(kCtrlZ)));
    if (text.empty() || text.back() != '\n')
        text += lineEnd;
    return text;
}

// What the add picker listed last, for one source: the file and the areas it offered.
struct Listed {
    std::unique_ptr<FileView> source;
    std::vector<std::size_t> areas;
};

// The areas of the source `sources[source]` that the shown library lacks, those only scenery.cfg
// holds first; `listed` keeps them for the choice.
PickerList ListForPicker(EditorSession& session, const std::vector<std::wstring>& sources,
                         std::size_t source, Listed& listed) {
    PickerList list;
    try {
        const std::optional<std::size_t> index = IndexOf(session.folderView, sources.at(source));
        if (!index)
            throw Error("Cannot find " + ToUtf8(sources[source]));
        listed.source = session.ReadFile(session.folderView, *index);
        const FileView& from = *listed.source;
        listed.areas = Lacking(from, *session.fileView, from.ListOrder());
        // The areas only scenery.cfg holds come first: they are the ones that could be lost.
        const bool config = from.file.kind == EditorFileKind::SceneryCfg;
        const AreaFacts& facts = *session.folderView.facts;
        std::stable_partition(listed.areas.begin(), listed.areas.end(), [&](std::size_t area) {
            return config && facts.noLibraryHolds[from.ids[area]];
        });
        for (const std::size_t area : listed.areas)
            list.areas.push_back({FromAnsi(from.document.Title(area)),
                                  FromAnsi(from.document.Local(area)),
                                  config && facts.noLibraryHolds[from.ids[area]]});
    } catch (const std::exception& error) {
        listed = {};
        list.areas.clear();
        list.error = ErrorBoxText(FromUtf8(error.what()));
    }
    return list;
}

} // namespace

std::vector<std::size_t> Lacking(const FileView& source, const FileView& library,
                                 const std::vector<std::size_t>& areas) {
    const std::unordered_set<std::uint32_t> held(library.ids.begin(), library.ids.end());
    std::vector<std::size_t> lacking;
    for (const std::size_t area : areas)
        if (!held.contains(source.ids[area]))
            lacking.push_back(area);
    return lacking;
}

std::vector<Edit> Appends(const FileView& source, const std::vector<std::size_t>& areas,
                          const FileView& library) {
    // Added from the lowest in the list up, so that they keep their order at the top.
    std::vector<std::size_t> bottomUp = areas;
    std::sort(bottomUp.begin(), bottomUp.end(), [&](std::size_t a, std::size_t b) {
        return source.positionOf[a] > source.positionOf[b];
    });
    const std::string_view lineEnd = library.document.LineEnd();
    std::vector<Edit> step;
    for (const std::size_t area : bottomUp)
        step.push_back({Edit::Kind::Append, 0, 0, false,
                        StandaloneSection(source.document.Section(area), lineEnd),
                        source.ids[area]});
    return step;
}

std::optional<NewLibrary> AskNewLibrary(EditorSession& session, const std::wstring& suggestion) {
    const std::optional<std::wstring> name = session.Ask().AskLibraryName(suggestion);
    if (!name)
        return std::nullopt;
    NewLibrary target;
    target.path = SimulatorFiles(session.folderView.folder).File(LibraryFileName(*name));
    target.replacing = session.operations.stampFile(target.path);
    if (target.replacing && !session.Ask().AskReplace(std::wstring(FileNameOfPath(target.path)) +
                                                      L" exists. Replace it?"))
        return std::nullopt;
    return target;
}

namespace {

// Writes `bytes` as the new library `target`, keeping a library it replaces in the history.
LibraryStamp WriteNewLibrary(EditorSession& session, const NewLibrary& target,
                             const std::string& bytes) {
    try {
        return session.operations.writeLibrary(session.folderView.folder, target.path, bytes,
                                               target.replacing);
    } catch (const FileChangedError&) {
        throw Error("Cannot save " + ToUtf8(target.path) +
                    ": another program changed it meanwhile");
    }
}

} // namespace

void AddAreas(EditorSession& session) {
    if (!session.Editable())
        return;
    AreaPickerRequest request;
    request.library = session.fileView->file.name;
    for (const EditorFile& file : session.folderView.files)
        if (file.kind == EditorFileKind::SceneryCfg ||
            (file.kind == EditorFileKind::Library &&
             !SameTextIgnoringCase(file.name, session.fileView->file.name)))
            request.sources.push_back(file.name);
    Listed listed;
    request.list = [&, sources = request.sources](std::size_t source) {
        return ListForPicker(session, sources, source, listed);
    };
    const std::optional<AreaPickerChoice> choice = session.Ask().PickAreas(request);
    if (!choice || choice->areas.empty())
        return;
    // The list the player chose from is the one read last for this source.
    if (!listed.source || listed.source->file.name != request.sources.at(choice->source))
        ListForPicker(session, request.sources, choice->source, listed);
    if (!listed.source)
        return;
    std::vector<std::size_t> areas;
    for (const std::size_t index : choice->areas)
        if (index < listed.areas.size())
            areas.push_back(listed.areas[index]);
    session.Change(Appends(*listed.source, areas, *session.fileView));
    session.notice =
        L"Added " + Counted(areas.size(), L"area", L"areas") + L" from " + listed.source->file.name;
}

bool SaveLibraryAs(EditorSession& session) {
    const std::wstring name = session.fileView->file.name;
    const auto target = AskNewLibrary(session, std::wstring(StemOf(name)));
    if (!target)
        return false;
    std::string bytes = session.fileView->document.FileBytes();
    const LibraryStamp written = WriteNewLibrary(session, *target, bytes);
    // The old library stays as it is on disk; the new one is shown as written.
    const std::wstring saved(FileNameOfPath(target->path));
    session.ShowWritten(target->path, std::move(bytes), written);
    session.notice = L"Saved " + name + L" as " + saved + session.ShowSaved();
    return true;
}

void SaveAs(EditorSession& session, const std::vector<std::size_t>& rows) {
    if (!session.fileView)
        return;
    if (session.fileView->Editable()) {
        SaveLibraryAs(session);
        return;
    }
    const FileView& shown = *session.fileView;
    const std::vector<std::size_t> areas =
        rows.empty() ? shown.ListOrder() : session.AreasOfRows(rows);
    if (areas.empty())
        return;
    const auto target = AskNewLibrary(session, L"");
    if (!target)
        return;
    // As the console program saves scenery.cfg: in the order FS9 loads the areas.
    const std::size_t count = shown.document.AreaCount();
    const std::unique_ptr<bool[]> keep = std::make_unique<bool[]>(count);
    for (const std::size_t area : areas)
        keep[area] = true;
    const std::string bytes =
        ConfigurationAsLibrary(shown.document.FileBytes(), std::span(keep.get(), count));
    const std::wstring name(FileNameOfPath(target->path));
    LibraryDocument check(bytes, name); // refuses what would be no library
    WriteNewLibrary(session, *target, bytes);
    session.notice =
        L"Saved " + Counted(areas.size(), L"area", L"areas") + L" as " + name + session.ShowSaved();
}

void AddToLibrary(EditorSession& session, const std::vector<std::size_t>& rows) {
    if (!session.fileView || session.fileView->Editable())
        return;
    const FolderView& folder = session.folderView;
    std::vector<std::size_t> areas =
        rows.empty() ? session.fileView->ListOrder() : session.AreasOfRows(rows);
    std::vector<std::wstring> libraries;
    std::vector<std::size_t> indices;
    for (std::size_t index = 0; index < folder.files.size(); ++index)
        if (folder.files[index].kind == EditorFileKind::Library) {
            libraries.push_back(folder.files[index].name);
            indices.push_back(index);
        }
    if (areas.empty() || libraries.empty())
        return;
    const std::optional<std::size_t> picked = session.Ask().PickLibrary(libraries);
    if (!picked || *picked >= indices.size())
        return;
    std::unique_ptr<FileView> library = session.ReadFile(folder, indices[*picked]);
    const std::vector<std::size_t> lacking = Lacking(*session.fileView, *library, areas);
    library->history.Do(library->Library(), Appends(*session.fileView, lacking, *library));
    library->Arrange(session.filter);
    session.fileView = std::move(library);
    session.selected = indices[*picked];
    session.notice = L"Added " + Counted(lacking.size(), L"area", L"areas") + L" to " +
                     session.fileView->file.name + L", not saved yet";
    if (lacking.size() < areas.size())
        session.notice += L"; " +
                          Counted(areas.size() - lacking.size(), L"area was", L"areas were") +
                          L" in it already";
}
