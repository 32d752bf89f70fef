#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "scenery/contents/scan.h"

// What one area's scenery folder holds, added up over its files, as both the console program's
// contents command and the editor's details pane tell it.
struct AreaSummary {
    std::uint64_t bytes = 0;
    BglSections sections;                     // summed over the files
    std::vector<std::string> idents;          // its airports, each once, in ASCII order
    std::map<BglFormat, std::size_t> formats; // files by format, the damaged and unreadable apart
    // Each damaged or unreadable file: "AF2_EGLL.bgl (cut short)".
    std::vector<std::wstring> damaged;
};

AreaSummary SummarizeArea(const AreaContents& contents);

// A file that FS9 cannot use as it was built for a later simulator.
bool BuiltForLaterSimulator(BglFormat format);

// "FSX", "Prepar3D", "a newer simulator": what a file was built for, in a player's words.
std::wstring LaterSimulatorName(BglFormat format);
