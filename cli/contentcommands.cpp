#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <set>

#include "base/error.h"
#include "base/fileops.h"
#include "base/filesystem.h"
#include "base/knownpaths.h"
#include "base/path.h"
#include "base/text.h"
#include "base/widetext.h"
#include "cli/commandcontext.h"
#include "cli/console.h"
#include "scenery/contents/librarycontents.h"
#include "scenery/format/areas.h"

namespace {

std::wstring Wide(const std::string& ascii) {
    return std::wstring(ascii.begin(), ascii.end());
}

// 12345 as "12,345".
std::wstring Grouped(std::uint64_t number) {
    std::wstring digits = std::to_wstring(number);
    for (size_t at = digits.size(); at > 3; at -= 3)
        digits.insert(at - 3, 1, L',');
    return digits;
}

std::wstring Fixed(double value, int decimals) {
    char text[48];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return Wide(text);
}

// Shows "Reading scenery files: 12,345 of 50,000" on a console's error stream once the scan has
// taken a second, a few times a second, and clears it at the end.
class ConsoleProgress : public ScanObserver {
public:
    explicit ConsoleProgress(Console& console) : console_(console) {}
    ~ConsoleProgress() override {
        if (shown_)
            console_.Progress(L"");
    }
    void Progress(size_t done, size_t total) override {
        const auto now = std::chrono::steady_clock::now();
        if (now - start_ < std::chrono::seconds(1) ||
            (shown_ && now - last_ < std::chrono::milliseconds(100) && done != total))
            return;
        console_.Progress(L"Reading scenery files: " + Grouped(done) + L" of " + Grouped(total));
        shown_ = true;
        last_ = now;
    }

private:
    Console& console_;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point last_;
    bool shown_ = false;
};

// Reads and scans the library at `path` through the cache kept for the simulator folder, and
// names on the error stream every scenery folder and file that could not be read.
LibraryContents ScanLibrary(CommandContext& context, const std::wstring& path, bool allAreas) {
    const std::vector<std::wstring> places =
        ContentCachePlaces(context.folder, LocalAppDataFolder());
    ContentCache cache;
    LoadContentCache(context.files, places, cache);
    LibraryContents library;
    {
        ConsoleProgress progress(context.console);
        library = NamingFile("Cannot read " + ToUtf8(path), [&] {
            return ReadLibraryContents(context.files, context.folder, path, cache, progress,
                                       allAreas);
        });
    }
    SaveContentCache(context.files, places, cache);
    for (const AreaContents& area : library.contents) {
        if (area.error != 0 && area.error != kErrorPathNotFound && area.error != kErrorFileNotFound)
            context.console.Err(std::wstring(kProgramName) + L": " +
                                FromUtf8(FileErrorMessage(
                                    "Cannot read " + ToUtf8(area.sceneryFolder), area.error)));
        for (const SceneryFileContents& file : area.files)
            if (file.error != 0)
                context.console.Err(
                    std::wstring(kProgramName) + L": " +
                    FromUtf8(FileErrorMessage("Cannot read " +
                                                  ToUtf8(JoinPath(area.sceneryFolder, file.name)),
                                              file.error)));
    }
    return library;
}

std::wstring Upper(const std::wstring& text) {
    std::wstring upper = text;
    for (wchar_t& c : upper)
        if (c >= L'a' && c <= L'z')
            c = static_cast<wchar_t>(c - L'a' + L'A');
    return upper;
}

std::wstring BuiltForText(BuiltFor builtFor) {
    return Wide(BuiltForName(builtFor));
}

void PrintAirport(Console& console, std::span<const LoadedArea> areas, const AirportCopies& airport,
                  bool laterCopies) {
    size_t listed = 0;
    for (const AirportCopy& copy : airport.copies)
        listed += laterCopies || AirportOf(areas, copy).builtFor == BuiltFor::Fs9 ? 1 : 0;
    console.Out(Wide(airport.ident) + L", " + std::to_wstring(listed) +
                (listed == 1 ? L" copy" : L" copies") + L" in load order:");
    for (size_t i = 0; i < airport.copies.size(); ++i) {
        const AirportCopy& copy = airport.copies[i];
        const BglAirport& found = AirportOf(areas, copy);
        if (!laterCopies && found.builtFor != BuiltFor::Fs9)
            continue;
        std::wstring line = L"  " + DescribeLoadedArea(areas[copy.area]) + L", " +
                            FileOf(areas, copy).name + L": " + Fixed(found.latitude, 6) + L" " +
                            Fixed(found.longitude, 6) + L", " + Fixed(found.elevation, 1) + L" m";
        if (found.builtFor != BuiltFor::Fs9)
            line += L", built for " + BuiltForText(found.builtFor) + L", which FS9 cannot use";
        else if (airport.shown == i)
            line += L"  <- FS9 shows this copy";
        console.Out(line);
    }
    const std::wstring contribution = DescribeContribution(areas, airport);
    if (!contribution.empty())
        console.Out(L"  " + contribution + L".");
    if (airport.ElevationsDiffer())
        console.Out(L"  Problem: the copies differ in elevation by up to " +
                    Fixed(airport.elevationSpread, 1) +
                    L" m, which makes the ground step or sink around the field.");
    if (airport.PositionsDiffer())
        console.Out(L"  Problem: the copies lie up to " + Fixed(airport.farthest / 1000, 1) +
                    L" km apart.");
}

std::wstring TsvField(std::wstring text) {
    std::replace_if(
        text.begin(), text.end(), [](wchar_t c) { return c == L'\t' || c == L'\n' || c == L'\r'; },
        L' ');
    return text;
}

} // namespace

int RunAirports(CommandContext& context) {
    const Command& command = context.command;
    std::vector<std::wstring> idents = command.names;
    std::optional<std::wstring> libraryName = command.library;
    if (libraryName && !IsFile(context.files, context.Library(*libraryName))) {
        idents.insert(idents.begin(), *libraryName); // an ident, not a library
        libraryName.reset();
    }
    const std::wstring path = context.ConfigOr(libraryName);
    const LibraryContents library = ScanLibrary(context, path, false);
    const std::vector<LoadedArea> areas = library.Loaded();
    const std::vector<AirportCopies> airports = FindAirportCopies(areas);

    std::set<std::string> named;
    for (const std::wstring& ident : idents)
        named.insert(ToUtf8(Upper(ident)));
    const bool laterCopies = command.all || !named.empty();
    std::vector<const AirportCopies*> listed;
    for (const AirportCopies& airport : airports) {
        const bool pick = !named.empty() ? named.count(airport.ident) != 0
                          : command.all  ? true
                                         : airport.usable > 1;
        if (pick)
            listed.push_back(&airport);
    }
    bool problems = false;
    if (command.tsv) {
        context.console.Out(L"ident\tlatitude\tlongitude\televation_m\tpriority\ttitle\tfolder\t"
                            L"file\tbuilt_for\tshown");
    }
    for (const AirportCopies* airport : listed) {
        problems = problems || airport->ElevationsDiffer() || airport->PositionsDiffer();
        if (!command.tsv) {
            PrintAirport(context.console, areas, *airport, laterCopies);
            continue;
        }
        for (size_t i = 0; i < airport->copies.size(); ++i) {
            const AirportCopy& copy = airport->copies[i];
            const BglAirport& found = AirportOf(areas, copy);
            if (!laterCopies && found.builtFor != BuiltFor::Fs9)
                continue;
            const LoadedArea& area = areas[copy.area];
            context.console.Out(
                Wide(airport->ident) + L"\t" + Fixed(found.latitude, 6) + L"\t" +
                Fixed(found.longitude, 6) + L"\t" + Fixed(found.elevation, 2) + L"\t" +
                std::to_wstring(area.priority) + L"\t" + TsvField(area.title) + L"\t" +
                TsvField(area.folder) + L"\t" + TsvField(FileOf(areas, copy).name) + L"\t" +
                BuiltForText(found.builtFor) + L"\t" + (airport->shown == i ? L"yes" : L"no"));
        }
    }
    if (!command.tsv) {
        for (const std::string& ident : named)
            if (std::none_of(listed.begin(), listed.end(),
                             [&](const AirportCopies* airport) { return airport->ident == ident; }))
                context.console.Out(Wide(ident) + L": no active area holds it");
        if (named.empty())
            context.console.Out(std::to_wstring(listed.size()) +
                                (listed.size() == 1 ? L" airport" : L" airports") +
                                (command.all ? L"" : L" with more than one copy"));
    }
    return problems ? kExitProblems : kExitDone;
}

int RunContents(CommandContext& context) {
    const Command& command = context.command;
    const std::wstring path = context.ReadableLibrary(*command.library);
    const LibraryContents library = ScanLibrary(context, path, true);
    const std::vector<LoadedArea> areas = library.Loaded();

    // The areas named, by title or Local= folder in any letter case.
    std::vector<bool> picked(areas.size(), command.names.empty());
    const AreaKeys keys(context.folder);
    for (const std::wstring& name : command.names) {
        bool found = false;
        const std::wstring folderKey = AreaKeys::FolderKey(keys.FolderOf(name));
        for (size_t i = 0; i < areas.size(); ++i) {
            const bool matches = SameTextIgnoringCase(areas[i].title, name) ||
                                 (!areas[i].folder.empty() &&
                                  AreaKeys::FolderKey(keys.FolderOf(areas[i].folder)) == folderKey);
            if (matches)
                picked[i] = found = true;
        }
        if (!found)
            throw Error("No area of " + ToUtf8(path) + " is titled " + ToUtf8(name) +
                        " or has it as its folder");
    }

    bool problems = false;
    if (command.tsv)
        context.console.Out(L"priority\ttitle\tfolder\tfile\tbytes\tformat\tairports");
    for (size_t i = 0; i < areas.size(); ++i) {
        if (!picked[i])
            continue;
        const LoadedArea& area = areas[i];
        const AreaContents& contents = library.contents[i];
        for (const SceneryFileContents& file : contents.files) {
            const bool bad = file.error != 0 || file.contents.format == BglFormat::Damaged ||
                             file.contents.format == BglFormat::Fsx ||
                             file.contents.format == BglFormat::Prepar3D ||
                             file.contents.format == BglFormat::Newest;
            problems = problems || bad;
        }
        if (command.tsv) {
            for (const SceneryFileContents& file : contents.files) {
                std::wstring idents;
                for (const BglAirport& airport : file.contents.airports)
                    idents += (idents.empty() ? L"" : L" ") + Wide(airport.ident);
                context.console.Out(
                    std::to_wstring(area.priority) + L"\t" + TsvField(area.title) + L"\t" +
                    TsvField(area.folder) + L"\t" + TsvField(file.name) + L"\t" +
                    std::to_wstring(file.size) + L"\t" +
                    (file.error != 0 ? L"damaged" : Wide(FormatName(file.contents.format))) +
                    L"\t" + idents);
            }
            continue;
        }
        std::uint64_t bytes = 0;
        BglSections sections;
        std::set<std::string> idents;
        std::map<std::wstring, size_t> formats;
        std::vector<std::wstring> damaged;
        for (const SceneryFileContents& file : contents.files) {
            bytes += file.size;
            const BglSections& s = file.contents.sections;
            sections.airports += s.airports;
            sections.navaids += s.navaids;
            sections.objects += s.objects;
            sections.exclusions += s.exclusions;
            sections.terrain += s.terrain;
            sections.others += s.others;
            for (const BglAirport& airport : file.contents.airports)
                idents.insert(airport.ident);
            if (file.error != 0)
                damaged.push_back(file.name + L" (cannot be read: " +
                                  FromUtf8(IoErrorMessage(file.error)) + L")");
            else if (file.contents.format == BglFormat::Damaged)
                damaged.push_back(file.name + L" (" + Wide(file.contents.damage) + L")");
            else
                ++formats[Wide(FormatName(file.contents.format))];
        }
        std::wstring heading = DescribeLoadedArea(area) + (area.active ? L"" : L" (inactive)");
        if (area.folder.empty()) {
            context.console.Out(heading + L": no Local= folder");
            continue;
        }
        if (contents.error != 0) {
            context.console.Out(
                heading + L": " + contents.sceneryFolder +
                (contents.error == kErrorPathNotFound || contents.error == kErrorFileNotFound
                     ? L" does not exist"
                     : L" cannot be read"));
            continue;
        }
        context.console.Out(heading + L": " + std::to_wstring(contents.files.size()) +
                            (contents.files.size() == 1 ? L" file, " : L" files, ") +
                            Grouped(bytes) + L" bytes");
        if (contents.files.empty())
            continue;
        std::wstring airportLine = L"  airports: " + std::to_wstring(idents.size());
        size_t shownIdents = 0;
        for (const std::string& ident : idents) {
            if (shownIdents++ == 20) {
                airportLine += L" ...";
                break;
            }
            airportLine += (shownIdents == 1 ? L" (" : L" ") + Wide(ident);
        }
        if (!idents.empty())
            airportLine += shownIdents > 20 ? L")" : L")";
        context.console.Out(airportLine);
        context.console.Out(L"  sections: " + std::to_wstring(sections.airports) + L" airport, " +
                            std::to_wstring(sections.navaids) + L" navaid, " +
                            std::to_wstring(sections.objects) + L" object, " +
                            std::to_wstring(sections.exclusions) + L" exclusion, " +
                            std::to_wstring(sections.terrain) + L" terrain, " +
                            std::to_wstring(sections.others) + L" other");
        std::wstring built = L"  built for:";
        for (const auto& [format, count] : formats)
            built += (built.back() == L':' ? L" " : L", ") + format + L" (" +
                     std::to_wstring(count) + (count == 1 ? L" file)" : L" files)");
        if (!formats.empty())
            context.console.Out(built);
        for (const std::wstring& file : damaged)
            context.console.Out(L"  damaged: " + file);
    }
    return problems ? kExitProblems : kExitDone;
}

// The notes check adds: airports whose copies differ, files built for a later simulator, and
// damaged files, of the active areas of the library at `path`.
std::vector<std::wstring> ContentNotesOf(CommandContext& context, const std::wstring& path) {
    const LibraryContents library = ScanLibrary(context, path, false);
    const std::vector<LoadedArea> areas = library.Loaded();
    return ContentNotes(areas, FindAirportCopies(areas));
}
