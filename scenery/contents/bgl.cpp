#include "scenery/contents/bgl.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

#include "base/error.h"

namespace {

constexpr std::uint32_t kMagic = 0x19920201;
constexpr std::uint32_t kSecondMagic = 0x08051803;
constexpr std::uint64_t kHeaderSize = 0x38;
constexpr std::uint64_t kSectionEntrySize = 20;
// The older header: a world-set word, then the bounds, then pointers to the data, up to the
// extended part at 118.
constexpr std::uint64_t kOldHeaderSize = 118;

constexpr std::uint32_t kAirportSection = 0x03;

// An airport record's id and the size of its fixed part, before the subrecords.
struct AirportRecordKind {
    std::uint16_t id;
    std::uint32_t fixedSize;
    BuiltFor builtFor;
};
constexpr AirportRecordKind kAirportRecords[] = {
    {0x0003, 0x34, BuiltFor::Fs9},
    {0x003C, 0x38, BuiltFor::Fsx},
    {0x00AB, 0x3C, BuiltFor::Prepar3D},
    {0x0056, 0x30,
     BuiltFor::Newest}, // its full fixed part is not published; position and ident suffice
};
constexpr std::uint16_t kDeleteSubrecord = 0x33;

std::uint16_t Word(const unsigned char* at) {
    return static_cast<std::uint16_t>(at[0] | at[1] << 8);
}
std::uint32_t Dword(const unsigned char* at) {
    return std::uint32_t{at[0]} | std::uint32_t{at[1]} << 8 | std::uint32_t{at[2]} << 16 |
           std::uint32_t{at[3]} << 24;
}

// The kind a section's type counts under, by the published section types.
std::uint32_t BglSections::*KindOf(std::uint32_t type) {
    switch (type) {
    case 0x03: // airports
    case 0x2C: // the airport summary
        return &BglSections::airports;
    case 0x13: // VOR and ILS
    case 0x17: // NDB
    case 0x18: // marker
    case 0x22: // waypoint
    case 0x28: // the ICAO indexes of VORs, NDBs and waypoints
    case 0x29:
    case 0x2A:
        return &BglSections::navaids;
    case 0x25: // scenery objects
    case 0x2B: // model data
        return &BglSections::objects;
    case 0x2D:
        return &BglSections::exclusions;
    default:
        return type >= 0x65 && type <= 0x9F ? &BglSections::terrain : &BglSections::others;
    }
}

// Reads a file through its first bytes, read once, and ranged reads beyond them.
class Reader {
public:
    explicit Reader(BglSource& source) : source_(source), size_(source.Size()) {
        first_.resize(static_cast<std::size_t>(std::min<std::uint64_t>(size_, kBglFirstRead)));
        if (!first_.empty())
            source_.ReadAt(0, first_.data(), first_.size());
    }

    std::uint64_t Size() const { return size_; }
    bool Fits(std::uint64_t offset, std::uint64_t length) const {
        return offset <= size_ && length <= size_ - offset;
    }
    // `length` bytes from `offset`, which must fit; from the first read when they lie in it.
    const unsigned char* At(std::uint64_t offset, std::uint64_t length) {
        if (offset + length <= first_.size())
            return first_.data() + offset;
        more_.resize(static_cast<std::size_t>(length));
        if (length != 0)
            source_.ReadAt(offset, more_.data(), more_.size());
        return more_.data();
    }

private:
    BglSource& source_;
    std::uint64_t size_;
    std::vector<unsigned char> first_;
    std::vector<unsigned char> more_;
};

BglContents Damaged(std::string why) {
    BglContents contents;
    contents.format = BglFormat::Damaged;
    contents.damage = std::move(why);
    return contents;
}

// The delete subrecord's flags among an airport record's subrecords, which follow its fixed part.
std::uint16_t DeletesOf(const unsigned char* record, std::uint32_t size, std::uint32_t fixed) {
    for (std::uint32_t at = fixed; size - at >= 6;) {
        const std::uint16_t id = Word(record + at);
        const std::uint32_t length = Dword(record + at + 2);
        if (length < 6 || length > size - at)
            break; // subrecords a later simulator lays out otherwise end the walk, nothing more
        if (id == kDeleteSubrecord && length >= 8)
            return Word(record + at + 6);
        at += length;
    }
    return 0;
}

// Reads the airport records of one subsection's data. Returns the damage, or empty.
std::string ReadAirports(const unsigned char* data, std::uint32_t size, std::uint32_t records,
                         std::vector<BglAirport>& airports) {
    std::uint32_t at = 0;
    for (std::uint32_t read = 0; read < records; ++read) {
        if (size - at < 6)
            return "an airport section holds fewer records than it counts";
        const std::uint16_t id = Word(data + at);
        const std::uint32_t length = Dword(data + at + 2);
        if (length < 6 || length > size - at)
            return "an airport record runs past the end of its section";
        for (const AirportRecordKind& kind : kAirportRecords) {
            if (kind.id != id)
                continue;
            if (length < kind.fixedSize)
                return "an airport record is shorter than its fixed part";
            const unsigned char* record = data + at;
            BglAirport airport;
            airport.longitude = DecodeLongitude(Dword(record + 0x0C));
            airport.latitude = DecodeLatitude(Dword(record + 0x10));
            airport.elevation = static_cast<std::int32_t>(Dword(record + 0x14)) / 1000.0;
            airport.ident = DecodeIdent(Dword(record + 0x28));
            airport.builtFor = kind.builtFor;
            airport.deletes = DeletesOf(record, length, kind.fixedSize);
            airports.push_back(std::move(airport));
        }
        at += length;
    }
    return {};
}

BglContents ReadLayout(Reader& file) {
    const unsigned char* header = file.At(0, kHeaderSize);
    if (Dword(header + 0x10) != kSecondMagic)
        return Damaged("its header is damaged");
    const std::uint32_t sectionCount = Dword(header + 0x14);
    if (!file.Fits(kHeaderSize, std::uint64_t{sectionCount} * kSectionEntrySize))
        return Damaged("its section table runs past the end of the file");

    struct Section {
        std::uint32_t type, entrySize, count, offset;
    };
    std::vector<Section> sections;
    sections.reserve(sectionCount);
    BglContents contents;
    const unsigned char* table = file.At(kHeaderSize, sectionCount * kSectionEntrySize);
    for (std::uint32_t i = 0; i < sectionCount; ++i) {
        const unsigned char* entry = table + i * kSectionEntrySize;
        // The flags say how long the section's subsection entries are: 16 bytes, or 20 in the
        // newest simulator's files.
        const std::uint32_t entrySize = ((Dword(entry + 4) & 0x10000) | 0x40000) >> 0x0E;
        const Section section{Dword(entry), entrySize, Dword(entry + 8), Dword(entry + 12)};
        if (!file.Fits(section.offset, std::uint64_t{section.count} * entrySize))
            return Damaged("a section's entries run past the end of the file");
        ++(contents.sections.*KindOf(section.type));
        if (section.type == kAirportSection)
            sections.push_back(section);
    }
    for (const Section& section : sections) {
        // Copied: reading the records may replace the bytes At returned.
        const unsigned char* at =
            file.At(section.offset, std::uint64_t{section.count} * section.entrySize);
        const std::vector<unsigned char> entries(at, at + std::size_t{section.count} *
                                                              section.entrySize);
        for (std::uint32_t i = 0; i < section.count; ++i) {
            const unsigned char* entry = entries.data() + std::size_t{i} * section.entrySize;
            const std::size_t skip = section.entrySize == 20 ? 4 : 0; // a second cell id
            const std::uint32_t records = Dword(entry + 4 + skip);
            const std::uint32_t offset = Dword(entry + 8 + skip);
            const std::uint32_t size = Dword(entry + 12 + skip);
            if (!file.Fits(offset, size))
                return Damaged("an airport section runs past the end of the file");
            const std::string damage =
                ReadAirports(file.At(offset, size), size, records, contents.airports);
            if (!damage.empty())
                return Damaged(damage);
        }
    }
    contents.format = BglFormat::Other;
    for (const BglAirport& airport : contents.airports) {
        const BglFormat format = airport.builtFor == BuiltFor::Fs9        ? BglFormat::Fs9
                                 : airport.builtFor == BuiltFor::Fsx      ? BglFormat::Fsx
                                 : airport.builtFor == BuiltFor::Prepar3D ? BglFormat::Prepar3D
                                                                          : BglFormat::Newest;
        // A file holding records for several simulators is as late as its latest.
        if (contents.format == BglFormat::Other || format > contents.format)
            contents.format = format;
    }
    return contents;
}

// The older layout: world set 0 or 1, then the north and south bounds, north not below south.
bool IsOlderLayout(Reader& file) {
    if (file.Size() < kOldHeaderSize)
        return false;
    const unsigned char* header = file.At(0, kOldHeaderSize);
    const std::uint16_t worldSet = Word(header);
    const auto north = static_cast<std::int32_t>(Dword(header + 2));
    const auto south = static_cast<std::int32_t>(Dword(header + 6));
    const bool blank =
        std::all_of(header, header + kOldHeaderSize, [](unsigned char c) { return c == 0; });
    return worldSet <= 1 && north >= south && !blank;
}

} // namespace

void BglBytes::ReadAt(std::uint64_t offset, void* buffer, std::size_t size) {
    if (offset > size_ || size > size_ - offset)
        throw Error("read past the end of the bytes");
    std::memcpy(buffer, data_ + offset, size);
}

BglContents ReadBgl(BglSource& source) {
    Reader file(source);
    if (file.Size() == 0)
        return Damaged("it is empty");
    if (file.Size() >= 4 && Dword(file.At(0, 4)) == kMagic) {
        if (file.Size() < kHeaderSize)
            return Damaged("it is shorter than its header");
        return ReadLayout(file);
    }
    if (IsOlderLayout(file)) {
        BglContents contents;
        contents.format = BglFormat::BeforeFs9;
        return contents;
    }
    return Damaged("it is no scenery file");
}

const char* FormatName(BglFormat format) {
    switch (format) {
    case BglFormat::Fs9:
        return "fs9";
    case BglFormat::Fsx:
        return "fsx";
    case BglFormat::Prepar3D:
        return "p3d";
    case BglFormat::Newest:
        return "msfs";
    case BglFormat::BeforeFs9:
        return "before-fs9";
    case BglFormat::Damaged:
        return "damaged";
    case BglFormat::Other:
        break;
    }
    return "other";
}

const char* BuiltForName(BuiltFor builtFor) {
    switch (builtFor) {
    case BuiltFor::Fs9:
        return "fs9";
    case BuiltFor::Fsx:
        return "fsx";
    case BuiltFor::Prepar3D:
        return "p3d";
    case BuiltFor::Newest:
        break;
    }
    return "msfs";
}

std::string DecodeIdent(std::uint32_t value) {
    std::string ident;
    for (std::uint32_t digits = value >> 5; digits != 0; digits /= 38) {
        const std::uint32_t digit = digits % 38;
        if (digit >= 2 && digit <= 11)
            ident.insert(ident.begin(), static_cast<char>('0' + (digit - 2)));
        else if (digit >= 12)
            ident.insert(ident.begin(), static_cast<char>('A' + (digit - 12)));
        // 0 and 1 stand for no character.
    }
    return ident;
}

double DecodeLongitude(std::uint32_t value) {
    return value * 360.0 / (3.0 * (1 << 28)) - 180.0;
}

double DecodeLatitude(std::uint32_t value) {
    return 90.0 - value * 180.0 / (1 << 29);
}
