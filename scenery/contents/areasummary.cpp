#include "scenery/contents/areasummary.h"

#include <algorithm>

#include "base/error.h"
#include "base/widetext.h"

AreaSummary SummarizeArea(const AreaContents& contents) {
    AreaSummary summary;
    for (const SceneryFileContents& file : contents.files) {
        summary.bytes += file.size;
        const BglSections& s = file.contents.sections;
        summary.sections.airports += s.airports;
        summary.sections.navaids += s.navaids;
        summary.sections.objects += s.objects;
        summary.sections.exclusions += s.exclusions;
        summary.sections.terrain += s.terrain;
        summary.sections.others += s.others;
        for (const BglAirport& airport : file.contents.airports)
            summary.idents.push_back(airport.ident);
        if (file.error != 0)
            summary.damaged.push_back(file.name + L" (cannot be read: " +
                                      FromUtf8(IoErrorMessage(file.error)) + L")");
        else if (file.contents.format == BglFormat::Damaged)
            summary.damaged.push_back(file.name + L" (" + FromUtf8(file.contents.damage) + L")");
        else
            ++summary.formats[file.contents.format];
    }
    std::sort(summary.idents.begin(), summary.idents.end());
    summary.idents.erase(std::unique(summary.idents.begin(), summary.idents.end()),
                         summary.idents.end());
    return summary;
}

bool BuiltForLaterSimulator(BglFormat format) {
    return format == BglFormat::Fsx || format == BglFormat::Prepar3D || format == BglFormat::Newest;
}

std::wstring LaterSimulatorName(BglFormat format) {
    return format == BglFormat::Fsx        ? L"FSX"
           : format == BglFormat::Prepar3D ? L"Prepar3D"
                                           : L"a newer simulator";
}
