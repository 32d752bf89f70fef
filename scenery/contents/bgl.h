#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// What one FS9 scenery file (.bgl) holds, as far as telling which add-on FS9 uses goes: its
// airports, its sections by kind and the simulator it was built for. Files from FS9 on share one
// layout: a 0x38-byte header, a table of 20-byte section entries, each pointing to its subsection
// entries, each of those to its records. Files from before FS9 have a header of their own.

// The simulator an airport record was compiled for, told by the record's id.
enum class BuiltFor : std::uint8_t { Fs9, Fsx, Prepar3D, Newest };

// What a file turned out to be; its name in the `format` column.
enum class BglFormat : std::uint8_t {
    Fs9,       // the layout from FS9 on, with airports built for FS9
    Fsx,       // airports built for FSX, which FS9 cannot use
    Prepar3D,  // for Prepar3D
    Newest,    // for the newest simulator
    BeforeFs9, // the older layout, with its bounds in its first bytes
    Damaged,   // cut short, offsets past its end, or no scenery file at all
    Other,     // the layout from FS9 on without airports: nothing tells the simulator
};

struct BglAirport {
    std::string ident; // ICAO ident, such as "EGLL"
    double latitude = 0;
    double longitude = 0;
    double elevation = 0; // metres
    BuiltFor builtFor = BuiltFor::Fs9;
    // The record's delete subrecord: what the airport takes away from the copies loaded before it
    // (kDelete... bits); 0 when it has none.
    std::uint16_t deletes = 0;
    bool operator==(const BglAirport&) const = default;
};

// The bits of an airport's delete subrecord.
inline constexpr std::uint16_t kDeleteApproaches = 0x01;
inline constexpr std::uint16_t kDeleteApronLights = 0x02;
inline constexpr std::uint16_t kDeleteAprons = 0x04;
inline constexpr std::uint16_t kDeleteFrequencies = 0x08;
inline constexpr std::uint16_t kDeleteHelipads = 0x10;
inline constexpr std::uint16_t kDeleteRunways = 0x20;
inline constexpr std::uint16_t kDeleteStarts = 0x40;
inline constexpr std::uint16_t kDeleteTaxiways = 0x80;

// Sections counted by kind.
struct BglSections {
    std::uint32_t airports = 0;
    std::uint32_t navaids = 0;
    std::uint32_t objects = 0;
    std::uint32_t exclusions = 0;
    std::uint32_t terrain = 0;
    std::uint32_t others = 0;
    bool operator==(const BglSections&) const = default;
};

struct BglContents {
    BglFormat format = BglFormat::Damaged;
    std::vector<BglAirport> airports;
    BglSections sections;
    std::string damage; // why the file counts as damaged, in a player's words; empty otherwise
    bool operator==(const BglContents&) const = default;
};

// Where the reader takes its bytes from: a file through the file seam, or bytes in memory.
class BglSource {
public:
    virtual ~BglSource() = default;
    virtual std::uint64_t Size() const = 0;
    // Exactly `size` bytes from `offset`, which lie inside Size(); raises Error when they cannot
    // be read.
    virtual void ReadAt(std::uint64_t offset, void* buffer, std::size_t size) = 0;
};

// Bytes in memory as a source.
class BglBytes : public BglSource {
public:
    BglBytes(const void* data, std::size_t size)
        : data_(static_cast<const unsigned char*>(data)), size_(size) {}
    std::uint64_t Size() const override { return size_; }
    void ReadAt(std::uint64_t offset, void* buffer, std::size_t size) override;

private:
    const unsigned char* data_;
    std::size_t size_;
};

// How much the reader takes in its first read: the header and, for nearly every file, the whole
// section table and its airports, so that one read answers for most files.
inline constexpr std::size_t kBglFirstRead = 16 * 1024;

// Reads the header, the section table and the airport sections, nothing else: never the whole
// of a large terrain file. Every offset and count is checked against the size before anything is
// read; what does not fit makes the file Damaged, with the reason. Raises only what the source
// raises.
BglContents ReadBgl(BglSource& source);

// The lowercase names of the `format` column: fs9, fsx, p3d, msfs, before-fs9, damaged, other.
const char* FormatName(BglFormat format);
// fs9, fsx, p3d, msfs.
const char* BuiltForName(BuiltFor builtFor);

// The ident that an airport record's ICAO field holds: base-38 digits of `value` >> 5, 2 to 11
// for '0' to '9' and 12 to 37 for 'A' to 'Z'.
std::string DecodeIdent(std::uint32_t value);

// The published encodings of positions: longitude = v * 360 / (3 * 2^28) - 180, latitude = 90 -
// v * 180 / 2^29.
double DecodeLongitude(std::uint32_t value);
double DecodeLatitude(std::uint32_t value);
