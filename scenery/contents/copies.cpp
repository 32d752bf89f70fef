#include "scenery/contents/copies.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "base/error.h"
#include "base/path.h"
#include "base/text.h"
#include "base/widetext.h"

namespace {

std::wstring Wide(const std::string& ascii) {
    return std::wstring(ascii.begin(), ascii.end());
}

std::wstring Metres(double metres) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f m", metres);
    return Wide(text);
}

std::wstring Kilometres(double metres) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f km", metres / 1000.0);
    return Wide(text);
}

} // namespace

const SceneryFileContents& FileOf(std::span<const LoadedArea> areas, const AirportCopy& copy) {
    return areas[copy.area].contents->files[copy.file];
}

const BglAirport& AirportOf(std::span<const LoadedArea> areas, const AirportCopy& copy) {
    return FileOf(areas, copy).contents.airports[copy.airport];
}

double DistanceMetres(double latitudeA, double longitudeA, double latitudeB, double longitudeB) {
    constexpr double kEarthRadius = 6371000.0;
    constexpr double kRadians = 3.14159265358979323846 / 180.0;
    const double dLatitude = (latitudeB - latitudeA) * kRadians;
    const double dLongitude = (longitudeB - longitudeA) * kRadians;
    const double a = std::sin(dLatitude / 2) * std::sin(dLatitude / 2) +
                     std::cos(latitudeA * kRadians) * std::cos(latitudeB * kRadians) *
                         std::sin(dLongitude / 2) * std::sin(dLongitude / 2);
    return 2 * kEarthRadius * std::asin(std::min(1.0, std::sqrt(a)));
}

std::vector<AirportCopies> FindAirportCopies(std::span<const LoadedArea> areas) {
    std::map<std::string, AirportCopies> byIdent;
    for (std::size_t a = 0; a < areas.size(); ++a) {
        if (!areas[a].active || areas[a].contents == nullptr)
            continue;
        const std::vector<SceneryFileContents>& files = areas[a].contents->files;
        for (std::size_t f = 0; f < files.size(); ++f) {
            const std::vector<BglAirport>& airports = files[f].contents.airports;
            for (std::size_t i = 0; i < airports.size(); ++i) {
                AirportCopies& airport = byIdent[airports[i].ident];
                airport.copies.push_back({a, f, i});
                if (airports[i].builtFor == BuiltFor::Fs9) {
                    airport.shown = airport.copies.size() - 1;
                    ++airport.usable;
                }
            }
        }
    }
    std::vector<AirportCopies> result;
    result.reserve(byIdent.size());
    for (auto& [ident, airport] : byIdent) {
        airport.ident = ident;
        if (airport.shown) {
            const BglAirport& shown = AirportOf(areas, airport.copies[*airport.shown]);
            for (const AirportCopy& copy : airport.copies) {
                const BglAirport& other = AirportOf(areas, copy);
                if (other.builtFor != BuiltFor::Fs9)
                    continue;
                airport.elevationSpread =
                    std::max(airport.elevationSpread, std::abs(other.elevation - shown.elevation));
                airport.farthest =
                    std::max(airport.farthest, DistanceMetres(shown.latitude, shown.longitude,
                                                              other.latitude, other.longitude));
            }
        }
        result.push_back(std::move(airport));
    }
    return result;
}

std::wstring DescribeContribution(std::span<const LoadedArea> areas, const AirportCopies& airport) {
    if (!airport.shown || airport.usable < 2)
        return {};
    const std::uint16_t deletes = AirportOf(areas, airport.copies[*airport.shown]).deletes;
    struct Part {
        std::uint16_t bit;
        const wchar_t* name;
    };
    constexpr Part kParts[] = {
        {kDeleteRunways, L"runways"},       {kDeleteTaxiways, L"taxiways"},
        {kDeleteAprons, L"aprons"},         {kDeleteStarts, L"start positions"},
        {kDeleteHelipads, L"helipads"},     {kDeleteFrequencies, L"frequencies"},
        {kDeleteApproaches, L"approaches"}, {kDeleteApronLights, L"apron lights"},
    };
    std::vector<std::wstring> kept;
    for (const Part& part : kParts)
        if ((deletes & part.bit) == 0)
            kept.push_back(part.name);
    std::wstring list;
    for (std::size_t i = 0; i < kept.size(); ++i)
        list += (i == 0 ? L"" : i + 1 == kept.size() ? L" and " : L", ") + kept[i];
    const std::size_t below = airport.usable - 1;
    std::wstring text =
        below == 1 ? L"The copy loaded before it still adds "
                   : L"The " + std::to_wstring(below) + L" copies loaded before it still add ";
    const std::wstring their = below == 1 ? L"its" : L"their";
    if (kept.empty())
        return text + their + L" buildings and other objects, which an airport file does not " +
               L"delete; the shown copy deletes " + their + L" runways, taxiways, aprons and " +
               L"the rest of " + their + L" airport";
    return text + their + L" " + list + L", which the shown copy does not delete, and " + their +
           L" buildings and other objects";
}

std::wstring DescribeLoadedArea(const LoadedArea& area) {
    return L"priority " + std::to_wstring(area.priority) + L" \"" + CutForMessage(area.title) +
           L"\" (" + CutForMessage(area.folder, kShownFolderLength) + L")";
}

std::vector<std::wstring> ContentNotes(std::span<const LoadedArea> areas,
                                       std::span<const AirportCopies> airports) {
    std::vector<std::wstring> notes;
    for (const AirportCopies& airport : airports) {
        if (!airport.shown || airport.usable < 2)
            continue;
        const AirportCopy& shownCopy = airport.copies[*airport.shown];
        const std::wstring shownBy = L"FS9 shows the copy in " +
                                     DescribeLoadedArea(areas[shownCopy.area]) + L", " +
                                     FileOf(areas, shownCopy).name;
        if (airport.ElevationsDiffer())
            notes.push_back(Wide(airport.ident) + L": its copies differ in elevation by up to " +
                            Metres(airport.elevationSpread) +
                            L", which makes the ground step or sink around the field; " + shownBy);
        if (airport.PositionsDiffer())
            notes.push_back(Wide(airport.ident) + L": its copies lie up to " +
                            Kilometres(airport.farthest) + L" apart; " + shownBy);
    }
    for (const LoadedArea& area : areas) {
        if (!area.active || area.contents == nullptr)
            continue;
        const AreaContents& contents = *area.contents;
        if (contents.error != 0 && contents.error != kErrorPathNotFound &&
            contents.error != kErrorFileNotFound)
            notes.push_back(DescribeLoadedArea(area) + L": cannot read " + contents.sceneryFolder +
                            L": " + FromUtf8(IoErrorMessage(contents.error)));
        for (const SceneryFileContents& file : contents.files) {
            const std::wstring path = JoinPath(contents.sceneryFolder, file.name);
            if (file.error != 0)
                notes.push_back(DescribeLoadedArea(area) + L": cannot read " + path + L": " +
                                FromUtf8(IoErrorMessage(file.error)));
            else if (file.contents.format == BglFormat::Damaged)
                notes.push_back(DescribeLoadedArea(area) + L": " + path + L" is damaged (" +
                                Wide(file.contents.damage) + L"); FS9 may fail to load it");
            else if (file.contents.format == BglFormat::Fsx ||
                     file.contents.format == BglFormat::Prepar3D ||
                     file.contents.format == BglFormat::Newest)
                notes.push_back(DescribeLoadedArea(area) + L": " + path + L" is built for " +
                                (file.contents.format == BglFormat::Fsx        ? L"FSX"
                                 : file.contents.format == BglFormat::Prepar3D ? L"Prepar3D"
                                                                               : L"a newer "
                                                                                 L"simulator") +
                                L", which FS9 cannot use");
        }
    }
    return notes;
}
