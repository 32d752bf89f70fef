#include "support/bglwriter.h"

#include <cmath>
#include <string_view>

namespace {

void AppendWord(std::string& bytes, std::uint16_t value) {
    bytes += static_cast<char>(value & 0xFF);
    bytes += static_cast<char>(value >> 8);
}

void AppendDword(std::string& bytes, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        bytes += static_cast<char>((value >> shift) & 0xFF);
}

// The published encodings, written here on their own so that the tests check the reader's.
std::uint32_t EncodeIdent(std::string_view ident) {
    std::uint32_t digits = 0;
    for (const char c : ident)
        digits = digits * 38 + static_cast<std::uint32_t>(c >= 'A' ? c - 'A' + 12 : c - '0' + 2);
    return digits << 5;
}

std::uint32_t EncodeLongitude(double degrees) {
    return static_cast<std::uint32_t>(std::llround((degrees + 180.0) * 3.0 * (1 << 28) / 360.0));
}

std::uint32_t EncodeLatitude(double degrees) {
    return static_cast<std::uint32_t>(std::llround((90.0 - degrees) * (1 << 29) / 180.0));
}

std::uint32_t FixedSize(std::uint16_t recordId) {
    switch (recordId) {
    case 0x0003:
        return 0x34;
    case 0x003C:
        return 0x38;
    default:
        return 0x3C;
    }
}

std::string AirportRecord(const TestAirport& airport) {
    std::string subrecords;
    // A name subrecord, as compilers write one.
    const std::string name = airport.ident + " Test Field";
    AppendWord(subrecords, 0x19);
    AppendDword(subrecords, static_cast<std::uint32_t>(6 + name.size()));
    subrecords += name;
    if (airport.deletes != 0) {
        AppendWord(subrecords, 0x33);
        AppendDword(subrecords, 12);
        AppendWord(subrecords, airport.deletes);
        AppendDword(subrecords, 0); // no single runways, starts or frequencies named
    }
    const std::uint32_t fixed = FixedSize(airport.recordId);
    std::string record;
    AppendWord(record, airport.recordId);
    AppendDword(record, fixed + static_cast<std::uint32_t>(subrecords.size()));
    record += std::string(6, '\0'); // no runways, coms, starts, approaches, aprons, helipads
    AppendDword(record, EncodeLongitude(airport.longitude));
    AppendDword(record, EncodeLatitude(airport.latitude));
    AppendDword(record, static_cast<std::uint32_t>(static_cast<std::int32_t>(
                            airport.elevation * 1000.0 + (airport.elevation < 0 ? -0.5 : 0.5))));
    record += std::string(0x28 - record.size(), '\0'); // the tower and the magnetic variation
    AppendDword(record, EncodeIdent(airport.ident));
    record += std::string(fixed - record.size(), '\0');
    return record + subrecords;
}

} // namespace

std::string WriteBgl(const std::vector<TestSection>& sections) {
    std::vector<std::string> data;
    for (const TestSection& section : sections) {
        std::string bytes;
        if (section.type == 0x03)
            for (const TestAirport& airport : section.airports)
                bytes += AirportRecord(airport);
        else
            bytes = section.otherBytes;
        data.push_back(bytes);
    }
    std::string file;
    AppendDword(file, 0x19920201);
    AppendDword(file, 0x38);
    AppendDword(file, 0);
    AppendDword(file, 0);
    AppendDword(file, 0x08051803);
    AppendDword(file, static_cast<std::uint32_t>(sections.size()));
    file += std::string(0x38 - file.size(), '\0'); // the cells the file covers
    std::size_t next = kBglSectionTableAt + 20 * sections.size() + 16 * sections.size();
    std::string subsections;
    for (std::size_t i = 0; i < sections.size(); ++i) {
        const std::size_t entriesAt = kBglSectionTableAt + 20 * sections.size() + 16 * i;
        AppendDword(file, sections[i].type);
        AppendDword(file, 1); // 16-byte subsection entries
        AppendDword(file, 1);
        AppendDword(file, static_cast<std::uint32_t>(entriesAt));
        AppendDword(file, 16);
        AppendDword(subsections, 0); // the cell
        AppendDword(subsections, sections[i].type == 0x03
                                     ? static_cast<std::uint32_t>(sections[i].airports.size())
                                     : 1);
        AppendDword(subsections, static_cast<std::uint32_t>(next));
        AppendDword(subsections, static_cast<std::uint32_t>(data[i].size()));
        next += data[i].size();
    }
    file += subsections;
    for (const std::string& bytes : data)
        file += bytes;
    return file;
}

std::string WriteAirportBgl(const std::vector<TestAirport>& airports) {
    return WriteBgl({TestSection{0x03, airports, {}}});
}

std::string WriteOlderBgl() {
    std::string file;
    AppendWord(file, 1);           // the default world set
    AppendDword(file, 0x0004C4EB); // north bound
    AppendDword(file, 0x00040000); // south bound
    AppendDword(file, 0xCF000000); // east bound
    AppendDword(file, 0xBF000000); // west bound
    AppendDword(file, 0);          // no VOR data
    file += std::string(130 - file.size(), '\0');
    return file + std::string(64, '\x21'); // some object data
}

std::uint32_t ReadDword(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(bytes.at(at + static_cast<std::size_t>(i)));
    return value;
}

void PutDword(std::string& bytes, std::size_t at, std::uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i)
        bytes.at(at + i) = static_cast<char>((value >> (8 * i)) & 0xFF);
}
