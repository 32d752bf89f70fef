#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "scenery/contents/scan.h"

// Which copy of an airport FS9 shows. FS9 loads the areas from the lowest priority to the
// highest, and inside one area's scenery folder the files by name; the airport loaded last wins.
// Everything here works from memory, so that turning an area on or off, or moving it, gives the
// new answers at once, without reading a file again.

// An area in FS9's load order, with what its scenery folder holds.
struct LoadedArea {
    std::wstring title;
    std::wstring folder; // its Local= value as written
    int priority = 0;    // as FS9's Scenery Library numbers it: 1 at the top, the area loaded last
    bool active = true;
    const AreaContents* contents = nullptr; // none when its folder was not scanned
};

struct AirportCopy {
    std::size_t area = 0;    // in the areas given
    std::size_t file = 0;    // in that area's files
    std::size_t airport = 0; // in that file's airports
};

// Beyond these, two copies of one airport make the ground step or sink around the field.
inline constexpr double kElevationTolerance = 1.0;   // metres
inline constexpr double kPositionTolerance = 2000.0; // metres

struct AirportCopies {
    std::string ident;
    // In load order, the first loaded first; copies built for a later simulator included.
    std::vector<AirportCopy> copies;
    // The copy FS9 shows, in `copies`: the last loaded of those built for FS9. None when every
    // copy is built for a later simulator.
    std::optional<std::size_t> shown;
    std::size_t usable = 0;     // copies built for FS9
    double elevationSpread = 0; // the most an FS9 copy's elevation differs from the shown one's
    double farthest = 0;        // metres from the shown copy to the farthest FS9 copy
    bool ElevationsDiffer() const { return elevationSpread > kElevationTolerance; }
    bool PositionsDiffer() const { return farthest > kPositionTolerance; }
};

// Every airport in the files of the active areas, by ident in ASCII order, each with its copies.
std::vector<AirportCopies> FindAirportCopies(std::span<const LoadedArea> areas);

const SceneryFileContents& FileOf(std::span<const LoadedArea> areas, const AirportCopy& copy);
const BglAirport& AirportOf(std::span<const LoadedArea> areas, const AirportCopy& copy);

// The distance between two positions on the earth, in metres.
double DistanceMetres(double latitudeA, double longitudeA, double latitudeB, double longitudeB);

// What the copies loaded before the shown one still add, in a player's words; empty when the
// shown copy is the only one FS9 can use.
std::wstring DescribeContribution(std::span<const LoadedArea> areas, const AirportCopies& airport);

// The notes for check: airports whose copies differ in elevation or position, files built for a
// later simulator, and damaged or unreadable files and folders, each on one line.
std::vector<std::wstring> ContentNotes(std::span<const LoadedArea> areas,
                                       std::span<const AirportCopies> airports);

// An area as the notes name it: priority 3 "UK Heathrow" (Addon Scenery\EGLL).
std::wstring DescribeLoadedArea(const LoadedArea& area);
