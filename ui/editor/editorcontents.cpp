/*
 * Keeps what scenery folders hold, by folder key, and works out per-area answers for the shown
 * file: airport counts, problem texts, details-pane lines, airport copy rows and map points.
 * Wanted hands out folders that are neither known nor asked for and marks them asked. Take stores
 * a scan's result and bumps revision_, while Unasked and Forget undo the asking. Update compares
 * the revision, the view's arrangement and the simulator folder with what it last answered, and
 * has Relist rebuild loaded_ in load order, bottom of the list first. It recomputes airports_ and
 * answers_ only when something changed; the query methods and the EditorState methods at the end
 * only read them.
 */
#include "ui/editor/editorcontents.h"

#include "ui/editor/editorsession.h"

#include <algorithm>
#include <cstdio>

#include "base/error.h"
#include "base/text.h"
#include "base/widetext.h"
#include "scenery/contents/areasummary.h"
#include "scenery/format/areas.h"
#include "ui/editor/fileview.h"

namespace {

// Shown beside the first few, so that the column stays readable.
constexpr std::size_t kProblemsInColumn = 2;

// Widens byte by byte, so only ASCII input keeps its characters; used here for idents and format
// names.
std::wstring Wide(const std::string& ascii) {
    return std::wstring(ascii.begin(), ascii.end());
}

// printf's %.*f with exactly `decimals` digits after the point: (51.4706, 1) gives "51.5". The
// 48-byte buffer bounds the text, which snprintf cuts short if longer.
std::wstring Fixed(double value, int decimals) {
    char text[48];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return Wide(text);
}

// 12345 as "12,345".
std::wstring Grouped(std::uint64_t number) {
    // Inserts a comma before every third digit from the right, moving leftwards so that an
    // insertion never shifts the places still to come. For 1234567, at is 7 and then 4, giving
    // "1234,567" and then "1,234,567"; three digits or fewer stay as they are.
    std::wstring digits = std::to_wstring(number);
    for (std::size_t at = digits.size(); at > 3; at -= 3)
        digits.insert(at - 3, 1, L',');
    return digits;
}

std::wstring Plural(std::size_t count, const wchar_t* one, const wchar_t* many) {
    // Only exactly 1 takes the singular, so 0 reads "0 files".
    return std::to_wstring(count) + L" " + (count == 1 ? one : many);
}

std::wstring Upper(std::wstring text) {
    // Only a to z change; every other character, wide or not, is left as it is, which suits the
    // ASCII idents Find searches.
    for (wchar_t& c : text)
        if (c >= L'a' && c <= L'z')
            c = wchar_t(c - L'a' + L'A');
    return text;
}

// Whether `ansi` reads as `wide`: compared as they are while they are ASCII, the usual case.
bool Reads(std::string_view ansi, const std::wstring& wide) {
    // Compares byte with wide character while the narrow text stays ASCII, and falls back to
    // converting the whole narrow text with FromAnsi at its first byte of 0x80 or above. "EGLL"
    // against L"EGLL" matches every character and the lengths agree, so true; "EGL" against
    // L"EGLL" passes the loop but fails the length check.
    for (std::size_t i = 0; i < ansi.size(); ++i) {
        if (static_cast<unsigned char>(ansi[i]) >= 0x80)
            return FromAnsi(ansi) == wide;
        if (i >= wide.size() || wide[i] != wchar_t(ansi[i]))
            return false;
    }
    return ansi.size() == wide.size();
}

} // namespace

// Walks view.order from the top row down (order[0] is priority 1). It skips areas with no Local=
// folder and folders whose key is already known or asked for. Marking a key asked at once means
// two areas sharing a folder yield it only once, and later calls do not hand it out again until
// Take, Unasked or Forget clears the mark.
std::vector<std::wstring> EditorContents::Wanted(const std::wstring& simulatorFolder,
                                                 const FileView& view) {
    // Built once per call; FolderOf turns each Local= value into a full path.
    const AreaKeys keys(simulatorFolder);
    std::vector<std::wstring> active, inactive;
    for (const std::uint32_t area : view.order) {
        const std::string_view local = view.document.Local(area);
        if (local.empty())
            continue;
        std::wstring folder = keys.FolderOf(FromAnsi(local));
        // known_ and asked_ are indexed by this key, not by the path as written.
        std::wstring key = AreaKeys::FolderKey(folder);
        if (known_.count(key) || asked_[key])
            continue;
        asked_[key] = true;
        (view.document.IsActive(area) ? active : inactive).push_back(std::move(folder));
    }
    // The active folders first, each group still in top-down order.
    active.insert(active.end(), std::make_move_iterator(inactive.begin()),
                  std::make_move_iterator(inactive.end()));
    return active;
}

// Replaces any contents stored under the same key, clears the asked mark and bumps revision_ so
// that the next Update recomputes.
void EditorContents::Take(const std::wstring& folder, AreaContents contents) {
    const std::wstring key = AreaKeys::FolderKey(folder);
    // Shared ownership lets held_ keep the contents replaced here alive for loaded_'s raw pointers
    // until Relist swaps them.
    known_[key] = std::make_shared<const AreaContents>(std::move(contents));
    asked_.erase(key);
    ++revision_;
}

void EditorContents::Unasked(const std::vector<std::wstring>& folders) {
    for (const std::wstring& folder : folders)
        asked_.erase(AreaKeys::FolderKey(folder));
}

// Clears both maps and bumps revision_. Contents still pointed to by loaded_ stay alive through
// held_ until the next Update, where contentsHold is false and every folder is looked up again and
// found missing.
void EditorContents::Forget() {
    known_.clear();
    asked_.clear();
    ++revision_;
}

const AreaContents* EditorContents::ContentsOf(const std::wstring& key) const {
    const auto found = known_.find(key);
    // Null when nothing is stored under the key.
    return found == known_.end() ? nullptr : found->second.get();
}

bool EditorContents::Relist(const std::wstring& simulatorFolder, const FileView* view,
                            bool contentsHold) {
    // A null view gives an empty list. loaded_ is in load order: index 0 is the bottom row, so
    // index i stands at list position count-1-i with priority count-i.
    const std::size_t count = view ? view->order.size() : 0;
    // The entries listed before, by identity: first[id] the first of them, next[j] the one after
    // entry j. An edit mostly moves areas, or switches them: their words are taken over, not
    // converted again.
    constexpr std::uint32_t kNone = ~std::uint32_t(0);
    // idLimit covers every id of both the old and the new list, so first can be indexed by any of
    // them.
    std::uint32_t idLimit = 0;
    for (const std::uint32_t id : loadedIds_)
        idLimit = std::max(idLimit, id + 1);
    if (view)
        for (const std::uint32_t id : view->ids)
            idLimit = std::max(idLimit, id + 1);
    std::vector<std::uint32_t> first(idLimit, kNone), next(loaded_.size(), kNone);
    // Filled from the back, so each id's chain runs through its old entries in rising index order,
    // and a repeated id hands them out in that order.
    for (std::size_t j = loaded_.size(); j-- > 0;) {
        next[j] = first[loadedIds_[j]];
        first[loadedIds_[j]] = std::uint32_t(j);
    }
    // Where each earlier entry's words went, so that the new list is compared with the old one.
    std::vector<std::uint32_t> takenBy(loaded_.size(), kNone);

    std::vector<LoadedArea> loaded(count);
    std::vector<std::shared_ptr<const AreaContents>> held(count);
    std::vector<std::uint32_t> ids(count);
    // Built only when some entry needs a lookup; while every entry keeps its held contents,
    // AreaKeys is never made.
    std::optional<AreaKeys> keys;
    // Empty folders have no contents. Otherwise known_ is searched with the same key Wanted and
    // Take use.
    const auto find = [&](const std::wstring& folder) -> std::shared_ptr<const AreaContents> {
        if (folder.empty())
            return nullptr;
        if (!keys)
            keys.emplace(simulatorFolder);
        const auto found = known_.find(AreaKeys::FolderKey(keys->FolderOf(folder)));
        return found == known_.end() ? nullptr : found->second;
    };
    // A different length already differs; otherwise each new entry is compared below with the old
    // entry at the same index.
    bool same = count == loaded_.size();
    // FS9 loads the bottom of the list first.
    for (std::size_t index = 0; index < count; ++index) {
        // With count 3, index 0 reads order[2], the bottom row, and gets priority 3; index 2 reads
        // order[0] and gets priority 1.
        const std::size_t position = count - 1 - index;
        const std::uint32_t area = view->order[position];
        const std::string_view title = view->document.Title(area);
        const std::string_view local = view->document.Local(area);
        LoadedArea& entry = loaded[index];
        entry.priority = int(position + 1);
        entry.active = view->document.IsActive(area);
        ids[index] = view->ids[area];
        // The earliest unused old entry with this id. It is taken over only if its wide title and
        // folder still read as the document's narrow ones, which skips FromAnsi for an unchanged
        // area.
        const std::uint32_t from = first[ids[index]];
        if (from != kNone && Reads(title, loaded_[from].title) &&
            Reads(local, loaded_[from].folder)) {
            // Unlinks the used entry so that a second area with the same id gets the next one, and
            // records where its words went.
            first[ids[index]] = next[from];
            takenBy[from] = std::uint32_t(index);
            entry.title = std::move(loaded_[from].title);
            entry.folder = std::move(loaded_[from].folder);
            // While contentsHold is true, the old entry's shared contents are still current and
            // move over. Otherwise known_ or the simulator folder changed, so the folder is looked
            // up again.
            held[index] = contentsHold ? std::move(held_[from]) : find(entry.folder);
        } else {
            entry.title = FromAnsi(title);
            entry.folder = FromAnsi(local);
            held[index] = find(entry.folder);
        }
        entry.contents = held[index].get();
        // Once same is false, the comparison is skipped. If the old entry at this index was taken
        // over, its strings were moved into the new entry at this or an earlier index, which
        // takenBy names. If it was not taken, its own strings are still intact, so the old words
        // are always what gets compared. Contents are compared as pointers.
        if (same) {
            // The earlier entry here: its words where they were taken to, if they were.
            const LoadedArea& before = loaded_[index];
            const LoadedArea& words = takenBy[index] == kNone ? before : loaded[takenBy[index]];
            same = entry.active == before.active && entry.priority == before.priority &&
                   entry.contents == before.contents && entry.title == words.title &&
                   entry.folder == words.folder;
        }
    }
    // Replaced together, so that loaded_, held_ and loadedIds_ line up index by index.
    loaded_ = std::move(loaded);
    held_ = std::move(held);
    loadedIds_ = std::move(ids);
    return same;
}

bool EditorContents::Update(const std::wstring& simulatorFolder, const FileView* view) {
    // With no view, the arrangement counts as 0 and Relist empties the list.
    const std::uint64_t arrangement = view ? view->arrangement : 0;
    // Nothing is redone while no contents came or went, the view's arrangement is the same and so
    // is the simulator folder.
    if (answered_ == revision_ && arrangement == answeredArrangement_ &&
        simulatorFolder == answeredFolder_)
        return false;
    // The contents each area was given still hold while none came or went and the folder stayed.
    const bool contentsHold = answered_ == revision_ && simulatorFolder == answeredFolder_;
    answeredArrangement_ = arrangement;
    answeredFolder_ = simulatorFolder;
    // A same list after an arrangement or folder change keeps the old answers. When the revision
    // moved, it goes on, so that answered_ catches up with revision_.
    if (Relist(simulatorFolder, view, contentsHold) && answered_ == revision_)
        return false;
    answered_ = revision_;
    // airports_ holds each airport's copies across loaded_, which refer to areas by load index;
    // PositionOf turns those into list positions below.
    airports_ = FindAirportCopies(loaded_);

    // Each area's answers, by list position.
    answers_.assign(loaded_.size(), {});
    // Each kind of problem is gathered apart, so that every area's list reads file problems, then
    // elevation differences, then hidden copies, then what it shows over others.
    std::vector<std::vector<std::wstring>> hidden(loaded_.size()), over(loaded_.size()),
        differ(loaded_.size()), files(loaded_.size());
    for (std::size_t index = 0; index < loaded_.size(); ++index) {
        const LoadedArea& area = loaded_[index];
        // An area with no contents gets no answer, so Airports gives no value for it. Inactive
        // areas still get their airport count, but no problems.
        if (!area.contents)
            continue;
        const std::size_t position = PositionOf(index);
        // Counts distinct idents across the area's files, as SummarizeArea gathers them.
        answers_[position].airports = SummarizeArea(*area.contents).idents.size();
        if (!area.active)
            continue;
        const AreaContents& contents = *area.contents;
        // A missing folder is not listed as a problem here; Details words it itself.
        if (contents.error != 0 && contents.error != kErrorPathNotFound &&
            contents.error != kErrorFileNotFound)
            files[position].push_back(L"cannot read its scenery folder: " +
                                      FromUtf8(IoErrorMessage(contents.error)));
        for (const SceneryFileContents& file : contents.files) {
            if (file.error != 0)
                files[position].push_back(L"cannot read " + file.name);
            else if (file.contents.format == BglFormat::Damaged)
                files[position].push_back(file.name + L" is damaged");
            else if (BuiltForLaterSimulator(file.contents.format))
                files[position].push_back(file.name + L" is built for " +
                                          LaterSimulatorName(file.contents.format));
        }
    }
    for (const AirportCopies& airport : airports_) {
        // Only airports that some area shows and that have at least two usable copies are
        // conflicts. With usable 3, the showing area gets "shows EGLL over 2 lower copies".
        if (!airport.shown || airport.usable < 2)
            continue;
        const std::wstring ident = Wide(airport.ident);
        const AirportCopy& shown = airport.copies[*airport.shown];
        const std::size_t shownAt = PositionOf(shown.area);
        over[shownAt].push_back(L"shows " + ident + L" over " +
                                Plural(airport.usable - 1, L"lower copy", L"lower copies"));
        // told keeps an area holding several FS9 copies of one airport from getting the same lines
        // twice. Copies not built for FS9 add no lines and mark nothing.
        std::vector<bool> told(loaded_.size());
        for (std::size_t i = 0; i < airport.copies.size(); ++i) {
            const AirportCopy& copy = airport.copies[i];
            const std::size_t position = PositionOf(copy.area);
            if (AirportOf(loaded_, copy).builtFor != BuiltFor::Fs9 || told[position])
                continue;
            told[position] = true;
            if (airport.ElevationsDiffer())
                differ[position].push_back(ident + L" copies differ in elevation by " +
                                           Fixed(airport.elevationSpread, 1) + L" m");
            // The shown area's own copies are never called hidden.
            if (position != shownAt)
                hidden[position].push_back(ident + L" hidden by " + AreaName(shown.area));
        }
    }
    for (std::size_t position = 0; position < loaded_.size(); ++position) {
        std::vector<std::wstring>& problems = answers_[position].problems;
        // The order of this list sets the order of each area's problems.
        for (auto* group : {&files, &differ, &hidden, &over})
            for (std::wstring& text : (*group)[position])
                problems.push_back(std::move(text));
    }
    return true;
}

std::wstring EditorContents::AreaName(std::size_t loadIndex) const {
    const LoadedArea& area = loaded_[loadIndex];
    // Takes a load index and gives "<title> (priority N)", with the title shortened by
    // CutForMessage.
    return CutForMessage(area.title) + L" (priority " + std::to_wstring(area.priority) + L")";
}

std::optional<std::size_t> EditorContents::Airports(std::size_t position) const {
    // Out-of-range positions and unread areas both give no value.
    return position < answers_.size() ? answers_[position].airports : std::nullopt;
}

std::wstring EditorContents::Problem(std::size_t position) const {
    if (position >= answers_.size())
        return {};
    const std::vector<std::wstring>& problems = answers_[position].problems;
    std::wstring text;
    // Joins at most kProblemsInColumn problems with "; ". Five problems give "a; b; 3 more", two
    // give "a; b", and none gives an empty string.
    for (std::size_t i = 0; i < problems.size() && i < kProblemsInColumn; ++i)
        text += (i == 0 ? L"" : L"; ") + problems[i];
    if (problems.size() > kProblemsInColumn)
        text += L"; " + std::to_wstring(problems.size() - kProblemsInColumn) + L" more";
    return text;
}

std::vector<ContentsLine> EditorContents::Details(std::size_t position) const {
    std::vector<ContentsLine> lines;
    if (position >= loaded_.size())
        return lines;
    // The inverse of PositionOf: with 4 areas, position 0, the top, is load index 3.
    const std::size_t index = loaded_.size() - 1 - position;
    const LoadedArea& area = loaded_[index];
    // Each of the three early cases gives a single heading saying why there is nothing more to
    // list.
    if (area.folder.empty()) {
        lines.push_back({L"No Local= folder", L"", true, std::nullopt});
        return lines;
    }
    if (!area.contents) {
        lines.push_back({L"Not read yet", L"", true, std::nullopt});
        return lines;
    }
    const AreaContents& contents = *area.contents;
    // A folder that is not found is worded apart from other read errors, and the folder's path is
    // shown beside it.
    if (contents.error != 0) {
        lines.push_back(
            {contents.error == kErrorPathNotFound || contents.error == kErrorFileNotFound
                 ? L"No scenery folder"
                 : L"Cannot read the scenery folder",
             contents.sceneryFolder, true, std::nullopt});
        return lines;
    }
    // Worked out once here and used for the Files, Airports, Sections and Built for headings.
    const AreaSummary summary = SummarizeArea(contents);

    // The Files heading carries the file count and total bytes, and each file line gives its size
    // and format, or that it cannot be read.
    lines.push_back({L"Files",
                     Plural(contents.files.size(), L"file", L"files") + L", " +
                         Grouped(summary.bytes) + L" bytes",
                     true, std::nullopt});
    for (const SceneryFileContents& file : contents.files)
        lines.push_back({file.name,
                         Grouped(file.size) + L" bytes, " +
                             (file.error != 0 ? std::wstring(L"cannot be read")
                                              : Wide(FormatName(file.contents.format))),
                         false, std::nullopt});

    lines.push_back({L"Airports", std::to_wstring(summary.idents.size()), true, std::nullopt});
    for (std::size_t f = 0; f < contents.files.size(); ++f) {
        const std::vector<BglAirport>& airports = contents.files[f].contents.airports;
        for (std::size_t a = 0; a < airports.size(); ++a) {
            const BglAirport& airport = airports[a];
            std::wstring text = Fixed(airport.latitude, 4) + L", " + Fixed(airport.longitude, 4) +
                                L", " + Fixed(airport.elevation, 1) + L" m: ";
            // Stays empty unless some copy of this airport is shown. Then it holds that area's
            // priority, which a double-click in the pane selects.
            std::optional<std::size_t> winner;
            // The binary search needs airports_ sorted by ident. It finds the first group not
            // below this ident, which must then be checked for an exact match.
            const auto found =
                std::lower_bound(airports_.begin(), airports_.end(), airport.ident,
                                 [](const AirportCopies& copies, const std::string& ident) {
                                     return copies.ident < ident;
                                 });
            // Each copy gets one reason: not built for FS9, its area switched off, or which copy
            // is shown.
            if (airport.builtFor != BuiltFor::Fs9) {
                text += L"built for " + Wide(BuiltForName(airport.builtFor)) +
                        L", which FS9 cannot use";
            } else if (!area.active) {
                text += L"the area is off";
            } else if (found != airports_.end() && found->ident == airport.ident && found->shown) {
                const AirportCopy& shown = found->copies[*found->shown];
                winner = std::size_t(loaded_[shown.area].priority);
                // This copy is the one shown only when area, file and airport index all match;
                // otherwise the line names the area and file of the copy that is.
                if (shown.area == index && shown.file == f && shown.airport == a)
                    text += found->usable > 1
                                ? L"this copy shows, over " +
                                      Plural(found->usable - 1, L"lower copy", L"lower copies")
                                : L"this copy shows";
                else
                    text +=
                        L"hidden by " + AreaName(shown.area) + L", " + FileOf(loaded_, shown).name;
            }
            lines.push_back({Wide(airport.ident), std::move(text), false, winner});
        }
    }

    const BglSections& s = summary.sections;
    // Kinds with a count of zero are left out under the Sections heading.
    lines.push_back({L"Sections", L"", true, std::nullopt});
    const std::pair<const wchar_t*, std::uint32_t> kinds[] = {
        {L"airport", s.airports},     {L"navaid", s.navaids},  {L"object", s.objects},
        {L"exclusion", s.exclusions}, {L"terrain", s.terrain}, {L"other", s.others}};
    for (const auto& [kind, count] : kinds)
        if (count != 0)
            lines.push_back({kind, std::to_wstring(count), false, std::nullopt});

    std::wstring built;
    // Each format with its file count, as "A (2 files), B (1 file)"; "nothing" when no format was
    // counted.
    for (const auto& [format, count] : summary.formats)
        built += (built.empty() ? L"" : L", ") + Wide(FormatName(format)) + L" (" +
                 Plural(count, L"file", L"files") + L")";
    lines.push_back({L"Built for", built.empty() ? L"nothing" : built, true, std::nullopt});
    for (const std::wstring& damaged : summary.damaged)
        lines.push_back({L"damaged", damaged, false, std::nullopt});

    // answers_ has one entry per loaded_ entry after every Update, so a position valid for loaded_
    // is valid here too.
    if (!answers_[position].problems.empty()) {
        lines.push_back({L"Problems", L"", true, std::nullopt});
        for (const std::wstring& problem : answers_[position].problems)
            lines.push_back({L"", problem, false, std::nullopt});
    }
    return lines;
}

// Lists either every airport with at least two usable copies, where the text is ignored, or every
// airport whose ident contains the upper-cased text; an empty text is found in every ident. Each
// chosen airport gives one row per copy, all together, which the dialog's airport count relies on.
std::vector<AirportCopyRow> EditorContents::Find(const std::wstring& text,
                                                 bool conflictsOnly) const {
    std::vector<AirportCopyRow> rows;
    const std::wstring wanted = Upper(text);
    for (const AirportCopies& airport : airports_) {
        const std::wstring ident = Wide(airport.ident);
        if (conflictsOnly ? airport.usable < 2 : ident.find(wanted) == std::wstring::npos)
            continue;
        for (std::size_t i = 0; i < airport.copies.size(); ++i) {
            const AirportCopy& copy = airport.copies[i];
            const BglAirport& found = AirportOf(loaded_, copy);
            const LoadedArea& area = loaded_[copy.area];
            rows.push_back({ident, std::size_t(area.priority), area.title,
                            FileOf(loaded_, copy).name, found.latitude, found.longitude,
                            found.elevation, Wide(BuiltForName(found.builtFor)),
                            airport.shown == i});
        }
    }
    return rows;
}

// One point per airport that has a shown copy, placed where that copy lies, with its area's
// priority and title and the number of usable copies; airports with no shown copy are left off.
std::vector<MapAirport> EditorContents::MapAirports() const {
    std::vector<MapAirport> airports;
    airports.reserve(airports_.size());
    for (const AirportCopies& airport : airports_) {
        if (!airport.shown)
            continue;
        const AirportCopy& copy = airport.copies[*airport.shown];
        const BglAirport& shown = AirportOf(loaded_, copy);
        const LoadedArea& area = loaded_[copy.area];
        airports.push_back({shown.latitude, shown.longitude, Wide(airport.ident),
                            std::size_t(area.priority), area.title, false,
                            unsigned(airport.usable)});
    }
    return airports;
}

// --- The facade's part.

std::optional<std::size_t> EditorState::RowOfPriority(std::size_t priority) const {
    const FileView* view = session_->fileView.get();
    // Priorities start at 1: priority 1 is order[0], and 0 or anything past the list gives no row.
    if (!view || priority == 0 || priority > view->order.size())
        return std::nullopt;
    return view->RowOfArea(view->order[priority - 1]);
}

std::vector<std::wstring> EditorState::ContentsWanted() {
    // With no file shown there is nothing to ask for; otherwise areas are resolved against the
    // folder view's simulator folder.
    if (!session_->fileView)
        return {};
    return contents_->Wanted(session_->folderView.folder, *session_->fileView);
}

void EditorState::TakeContents(const std::wstring& folder, AreaContents contents) {
    contents_->Take(folder, std::move(contents));
}

void EditorState::ContentsUnasked(const std::vector<std::wstring>& folders) {
    contents_->Unasked(folders);
}

void EditorState::ForgetContents() {
    contents_->Forget();
}

bool EditorState::UpdateContents() {
    return contents_->Update(session_->folderView.folder, session_->fileView.get());
}

std::optional<std::size_t> EditorState::RowAirports(std::size_t row) const {
    const FileView* view = session_->fileView.get();
    if (!view || row >= view->rows.size())
        return std::nullopt;
    // view->rows turns a list row into the list position the contents answers are kept by.
    return contents_->Airports(view->rows[row]);
}

std::wstring EditorState::RowProblemText(std::size_t row) const {
    const FileView* view = session_->fileView.get();
    if (!view || row >= view->rows.size())
        return {};
    // The file view's own problems for the row's area come first, then the contents' text; "; "
    // joins them only when both are non-empty.
    std::wstring text = ProblemText(view->problems[view->AreaOfRow(row)]);
    const std::wstring contents = contents_->Problem(view->rows[row]);
    if (!contents.empty())
        text += (text.empty() ? L"" : L"; ") + contents;
    return text;
}

std::vector<ContentsLine> EditorState::RowDetails(std::size_t row) const {
    const FileView* view = session_->fileView.get();
    if (!view || row >= view->rows.size())
        return {};
    // No view or a row past the list gives no lines.
    return contents_->Details(view->rows[row]);
}

std::vector<AirportCopyRow> EditorState::FindAirports(const std::wstring& text,
                                                      bool conflictsOnly) const {
    return contents_->Find(text, conflictsOnly);
}

std::vector<MapAirport> EditorState::MapAirports() const {
    return contents_->MapAirports();
}
