#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes small FS9 scenery files (.bgl) from the published layout, for the tests: a 0x38-byte
// header, 20-byte section entries, one 16-byte subsection entry per section, then the records.
// Tests damage the result at the offsets below.

struct TestAirport {
    std::string ident;
    double latitude = 0;
    double longitude = 0;
    double elevation = 0;            // metres
    std::uint16_t recordId = 0x0003; // FS9; 0x003C FSX, 0x00AB Prepar3D, 0x0056 the newest
    std::uint16_t deletes = 0;       // a delete subrecord with these flags when not 0
};

struct TestSection {
    std::uint32_t type = 0x03;         // 0x03 airports; any other type holds `otherBytes`
    std::vector<TestAirport> airports; // for type 0x03
    std::string otherBytes = std::string(16, '\0');
};

// Where the writer puts things.
inline constexpr std::size_t kBglSectionCountAt = 0x14;
inline constexpr std::size_t kBglSectionTableAt = 0x38;
// The subsection entries of section `i` start at the DWORD at SectionEntryAt(i) + 12.
inline constexpr std::size_t SectionEntryAt(std::size_t i) {
    return kBglSectionTableAt + 20 * i;
}

std::string WriteBgl(const std::vector<TestSection>& sections);
// A file with one airport section holding `airports`.
std::string WriteAirportBgl(const std::vector<TestAirport>& airports);
// A file in the layout from before FS9: a world set, bounds and pointers, then some data.
std::string WriteOlderBgl();

std::uint32_t ReadDword(const std::string& bytes, std::size_t at);
void PutDword(std::string& bytes, std::size_t at, std::uint32_t value);
