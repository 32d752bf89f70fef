// Checks the scenery file reader on arbitrary bytes: it never reads outside the file (the source
// raises then), says why a damaged file is damaged and nothing else, finds airports only in files
// from FS9 on, and counts no more sections than the file has.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "scenery/contents/bgl.h"

namespace {

void Check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "bgl_fuzzer: %s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    BglBytes source(data, size);
    BglContents contents;
    try {
        contents = ReadBgl(source);
    } catch (...) {
        Check(false, "the reader read outside the file");
    }
    const bool damaged = contents.format == BglFormat::Damaged;
    Check(damaged != contents.damage.empty(), "a damage without its reason, or the other way");
    const bool later = contents.format == BglFormat::Fs9 || contents.format == BglFormat::Fsx ||
                       contents.format == BglFormat::Prepar3D ||
                       contents.format == BglFormat::Newest;
    Check(later != contents.airports.empty(), "airports and the format disagree");
    const BglSections& s = contents.sections;
    const std::uint64_t sections =
        std::uint64_t{s.airports} + s.navaids + s.objects + s.exclusions + s.terrain + s.others;
    Check(sections <= size / 20, "more sections than the file could hold");
    for (const BglAirport& airport : contents.airports) {
        Check(airport.latitude <= 90.0, "a latitude north of the pole");
        Check(airport.ident.size() <= 6, "an ident longer than its 27 bits hold");
    }
    return 0;
}
