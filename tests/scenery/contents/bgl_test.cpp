#include "scenery/contents/bgl.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/error.h"
#include "support/bglwriter.h"
#include "support/namedrows.h"

namespace {

BglContents Read(const std::string& bytes) {
    BglBytes source(bytes.data(), bytes.size());
    return ReadBgl(source);
}

std::vector<std::string> Idents(const BglContents& contents) {
    std::vector<std::string> idents;
    for (const BglAirport& airport : contents.airports)
        idents.push_back(airport.ident);
    return idents;
}

const TestAirport kHeathrow{"EGLL", 51.4775, -0.461389, 25.3};
const TestAirport kKeflavik{"BIKF", 63.985, -22.605556, 52};

std::string WithDword(std::string bytes, std::size_t at, std::uint32_t value) {
    PutDword(bytes, at, value);
    return bytes;
}

// The airport record of a file WriteAirportBgl made: after the header, one section entry and one
// subsection entry.
constexpr std::size_t kRecordAt = kBglSectionTableAt + 20 + 16;

struct FileCase {
    const char* name;
    std::string bytes;
    BglFormat format;
    std::vector<std::string> idents;
    std::string damage;
};

std::vector<FileCase> FileCases() {
    const std::string fs9 = WriteAirportBgl({kHeathrow});
    const std::uint32_t firstEntries = ReadDword(fs9, SectionEntryAt(0) + 12);
    return {
        {"Fs9Airport", fs9, BglFormat::Fs9, {"EGLL"}, ""},
        {"FsxAirport",
         WriteAirportBgl({{"KSEA", 47.45, -122.31, 132, 0x003C}}),
         BglFormat::Fsx,
         {"KSEA"},
         ""},
        {"Prepar3DAirport",
         WriteAirportBgl({{"KTST", 41.35, -89.15, 199, 0x00AB}}),
         BglFormat::Prepar3D,
         {"KTST"},
         ""},
        {"NewestAirport",
         WriteAirportBgl({{"LFPG", 49.0, 2.55, 119, 0x0056}}),
         BglFormat::Newest,
         {"LFPG"},
         ""},
        {"AsLateAsItsLatestRecord",
         WriteAirportBgl({kHeathrow, {"KSEA", 47.45, -122.31, 132, 0x003C}, kKeflavik}),
         BglFormat::Fsx,
         {"EGLL", "KSEA", "BIKF"},
         ""},
        {"DigitsAndShortIdents",
         WriteAirportBgl({{"1B2", 1, 2, 3}, {"Y9", -1, -2, -3}}),
         BglFormat::Fs9,
         {"1B2", "Y9"},
         ""},
        {"NoAirportsTellsNoSimulator",
         WriteBgl({{0x25, {}, std::string(40, 'x')}}),
         BglFormat::Other,
         {},
         ""},
        {"NoSections", WriteBgl({}), BglFormat::Other, {}, ""},
        {"BeforeFs9", WriteOlderBgl(), BglFormat::BeforeFs9, {}, ""},
        {"Empty", "", BglFormat::Damaged, {}, "it is empty"},
        {"Foreign",
         "MZ\x90\x00 a program renamed, long enough to be anything at all, really; "
         "and some more text here to pass the older header's length of 118 bytes",
         BglFormat::Damaged,
         {},
         "it is no scenery file"},
        {"AllZero", std::string(200, '\0'), BglFormat::Damaged, {}, "it is no scenery file"},
        {"CutInItsHeader",
         fs9.substr(0, 0x20),
         BglFormat::Damaged,
         {},
         "it is shorter than its header"},
        {"SecondMagicWrong",
         WithDword(fs9, 0x10, 0x08051804),
         BglFormat::Damaged,
         {},
         "its header is damaged"},
        {"HugeSectionCount",
         WithDword(fs9, kBglSectionCountAt, 0xFFFFFFFF),
         BglFormat::Damaged,
         {},
         "its section table runs past the end of the file"},
        {"SectionCountOneTooMany",
         WithDword(fs9, kBglSectionCountAt, 3),
         BglFormat::Damaged,
         {},
         "a section's entries run past the end of the file"},
        {"SectionEntriesPastTheEnd",
         WithDword(fs9, SectionEntryAt(0) + 12, 0x7FFFFFF0),
         BglFormat::Damaged,
         {},
         "a section's entries run past the end of the file"},
        {"HugeSubsectionCount",
         WithDword(fs9, SectionEntryAt(0) + 8, 0x10000000),
         BglFormat::Damaged,
         {},
         "a section's entries run past the end of the file"},
        {"ZeroSubsections", WithDword(fs9, SectionEntryAt(0) + 8, 0), BglFormat::Other, {}, ""},
        {"AirportDataPastTheEnd",
         WithDword(fs9, firstEntries + 8, 0xFFFFFFF0),
         BglFormat::Damaged,
         {},
         "an airport section runs past the end of the file"},
        {"AirportDataSizePastTheEnd",
         WithDword(fs9, firstEntries + 12, 0xFFFFFFFF),
         BglFormat::Damaged,
         {},
         "an airport section runs past the end of the file"},
        {"MoreRecordsCountedThanHeld",
         WithDword(fs9, firstEntries + 4, 2),
         BglFormat::Damaged,
         {},
         "an airport section holds fewer records than it counts"},
        {"HugeRecordCount",
         WithDword(fs9, firstEntries + 4, 0xFFFFFFFF),
         BglFormat::Damaged,
         {},
         "an airport section holds fewer records than it counts"},
        {"ZeroRecords", WithDword(fs9, firstEntries + 4, 0), BglFormat::Other, {}, ""},
        {"RecordSizeZero",
         WithDword(fs9, kRecordAt + 2, 0),
         BglFormat::Damaged,
         {},
         "an airport record runs past the end of its section"},
        {"RecordSizeHuge",
         WithDword(fs9, kRecordAt + 2, 0xFFFFFFFF),
         BglFormat::Damaged,
         {},
         "an airport record runs past the end of its section"},
        {"RecordShorterThanItsFixedPart",
         WithDword(fs9, kRecordAt + 2, 0x20),
         BglFormat::Damaged,
         {},
         "an airport record is shorter than its fixed part"},
    };
}

class BglFiles : public testing::TestWithParam<FileCase> {};

TEST_P(BglFiles, ReadAsTheLayoutSays) {
    const FileCase& file = GetParam();
    const BglContents contents = Read(file.bytes);
    EXPECT_EQ(FormatName(contents.format), std::string(FormatName(file.format)));
    EXPECT_EQ(Idents(contents), file.idents);
    EXPECT_EQ(contents.damage, file.damage);
}

INSTANTIATE_TEST_SUITE_P(Reader, BglFiles, testing::ValuesIn(FileCases()), RowName);

TEST(BglReader, DecodesPositionElevationAndDeletes) {
    TestAirport south{"SCEL", -33.392975, -70.785803, -1.5};
    south.deletes = kDeleteRunways | kDeleteTaxiways;
    const BglContents contents = Read(WriteAirportBgl({kHeathrow, south}));
    ASSERT_EQ(contents.airports.size(), 2u);
    const BglAirport& first = contents.airports[0];
    EXPECT_NEAR(first.latitude, 51.4775, 1e-6);
    EXPECT_NEAR(first.longitude, -0.461389, 1e-6);
    EXPECT_DOUBLE_EQ(first.elevation, 25.3);
    EXPECT_EQ(first.deletes, 0u);
    const BglAirport& second = contents.airports[1];
    EXPECT_NEAR(second.latitude, -33.392975, 1e-6);
    EXPECT_NEAR(second.longitude, -70.785803, 1e-6);
    EXPECT_DOUBLE_EQ(second.elevation, -1.5);
    EXPECT_EQ(second.deletes, kDeleteRunways | kDeleteTaxiways);
}

TEST(BglReader, CountsSectionsByKind) {
    const BglContents contents = Read(WriteBgl({
        {0x03, {kHeathrow}, {}},
        {0x13, {}, std::string(16, '\0')}, // VOR and ILS
        {0x17, {}, std::string(16, '\0')}, // NDB
        {0x25, {}, std::string(16, '\0')}, // scenery objects
        {0x2D, {}, std::string(16, '\0')}, // exclusions
        {0x65, {}, std::string(16, '\0')}, // terrain
        {0x27, {}, std::string(16, '\0')}, // the name list
    }));
    EXPECT_EQ(contents.format, BglFormat::Fs9);
    EXPECT_EQ(contents.sections, (BglSections{1, 2, 1, 1, 1, 1}));
}

TEST(BglReader, TheIdentAndPositionEncodingsOfAPublishedFile) {
    // The values of a published Prepar3D airport, "KTST" at 41.35186742 N, 89.15308328 W,
    // 199.339 m, as its compiler wrote them.
    EXPECT_EQ(DecodeIdent(0x0263DFE1), "KTST");
    EXPECT_NEAR(DecodeLongitude(0x0C1CE879), -89.15308328, 1e-6);
    EXPECT_NEAR(DecodeLatitude(0x08A607D3), 41.35186742, 1e-6);
}

// A source of a large file that only the first bytes of are known, which counts what is read.
class CountingSource : public BglSource {
public:
    CountingSource(std::string head, std::uint64_t size) : head_(std::move(head)), size_(size) {}
    std::uint64_t Size() const override { return size_; }
    void ReadAt(std::uint64_t offset, void* buffer, std::size_t size) override {
        read += size;
        ++reads;
        if (offset + size > head_.size())
            throw Error("read beyond the known bytes");
        std::memcpy(buffer, head_.data() + offset, size);
    }
    std::uint64_t read = 0;
    int reads = 0;

private:
    std::string head_;
    std::uint64_t size_;
};

TEST(BglReader, ReadsOnlyTheHeaderTheTableAndTheAirports) {
    // A 20 MB terrain file: its section table points far into the file, which is never read.
    std::string terrain = WriteBgl({{0x65, {}, std::string(16, '\0')}});
    PutDword(terrain, SectionEntryAt(0) + 12, 19'000'000);
    terrain.resize(kBglFirstRead, '\0');
    CountingSource large(terrain, 20'000'000);
    const BglContents contents = ReadBgl(large);
    EXPECT_EQ(contents.format, BglFormat::Other);
    EXPECT_EQ(contents.sections.terrain, 1u);
    EXPECT_EQ(large.reads, 1);
    EXPECT_EQ(large.read, kBglFirstRead);

    // Airports far into a file are read with one more read of their bytes alone.
    std::string airports = WriteAirportBgl({kHeathrow});
    const std::size_t recordSize = airports.size() - kRecordAt;
    const std::string record = airports.substr(kRecordAt);
    airports.resize(kRecordAt);
    airports.resize(kBglFirstRead + 1000, '\0');
    airports += record;
    PutDword(airports, ReadDword(airports, SectionEntryAt(0) + 12) + 8,
             static_cast<std::uint32_t>(kBglFirstRead + 1000));
    CountingSource far(airports, airports.size());
    EXPECT_EQ(Idents(ReadBgl(far)), std::vector<std::string>{"EGLL"});
    EXPECT_EQ(far.reads, 2);
    EXPECT_EQ(far.read, kBglFirstRead + recordSize);
}

} // namespace
