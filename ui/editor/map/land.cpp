#include "ui/editor/map/coastlines.h"

#include <algorithm>
#include <optional>

namespace {

// Reads the zigzag-coded numbers of make-coastlines.py: 5-bit groups, lowest first, each one
// character of 63 + group, plus 32 while more follow.
class NumberReader {
public:
    explicit NumberReader(std::string_view text) : text_(text) {}

    std::optional<std::int32_t> Next() {
        std::uint32_t value = 0;
        for (int shift = 0; shift < 32; shift += 5) {
            if (at_ >= text_.size())
                return std::nullopt;
            const int code = static_cast<unsigned char>(text_[at_++]) - 63;
            if (code < 0 || code > 63)
                return std::nullopt;
            value |= std::uint32_t(code & 31) << shift;
            if (!(code & 32))
                return (value & 1) ? -std::int32_t(value >> 1) - 1 : std::int32_t(value >> 1);
        }
        return std::nullopt;
    }

    bool AtEnd() const { return at_ >= text_.size(); }

private:
    std::string_view text_;
    std::size_t at_ = 0;
};

std::int16_t Clamp(std::int32_t value, std::int32_t limit) {
    return std::int16_t(std::clamp(value, -limit, limit));
}

// A ring crossing the antimeridian reaches past it by a few degrees; it is drawn again 360
// degrees over.
constexpr std::int32_t kLongitudeLimit = 32000;

} // namespace

Land DecodeLand(std::string_view encoded) {
    Land land;
    NumberReader reader(encoded);
    while (!reader.AtEnd()) {
        const std::optional<std::int32_t> count = reader.Next();
        if (!count || *count <= 0)
            break;
        LandRing ring;
        ring.first = land.points.size();
        std::int32_t longitude = 0, latitude = 0;
        bool whole = true;
        for (std::int32_t i = 0; i < *count && whole; ++i) {
            const std::optional<std::int32_t> east = reader.Next(), north = reader.Next();
            whole = east && north;
            if (!whole)
                break;
            longitude += *east;
            latitude += *north;
            const LandPoint point{Clamp(longitude, kLongitudeLimit), Clamp(latitude, 9000)};
            if (i == 0) {
                ring.least = ring.most = point;
            } else {
                ring.least = {std::min(ring.least.longitude, point.longitude),
                              std::min(ring.least.latitude, point.latitude)};
                ring.most = {std::max(ring.most.longitude, point.longitude),
                             std::max(ring.most.latitude, point.latitude)};
            }
            land.points.push_back(point);
        }
        if (!whole) {
            land.points.resize(ring.first);
            break;
        }
        ring.count = land.points.size() - ring.first;
        land.rings.push_back(ring);
    }
    return land;
}

const Land& WorldLand() {
    static const Land land = DecodeLand(kEncodedLand);
    return land;
}
