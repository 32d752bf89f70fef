/*
 * Reorders the area sections of a scenery configuration to match their loading rank. LayerOrder
 * stably sorts area indices by LoadingRank. InFileOrder and MovedByLayerOrder test that order
 * against the file's own order. InLayerOrder decodes the bytes and runs AreaReader over the text
 * through an in-memory TextSource to collect each area's Layer= value and first line. It turns
 * those lines into byte offsets, then joins the kept areas' byte ranges in LayerOrder and
 * re-encodes the result.
 */
#include "scenery/format/layers.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <string_view>

#include "scenery/format/areas.h"

namespace {

// Serves a text held in memory.
class TextSource : public ByteSource {
public:
    explicit TextSource(std::string_view text) : text_(text) {}
    // Each call hands out up to `capacity` bytes and drops them from the view, so the text is
    // served once; after that every call returns 0.
    size_t Read(char* buffer, size_t capacity) override {
        const size_t size = std::min(capacity, text_.size());
        std::memcpy(buffer, text_.data(), size);
        text_.remove_prefix(size);
        return size;
    }

private:
    std::string_view text_;
};

} // namespace

std::vector<std::size_t> LayerOrder(std::span<const std::optional<std::int64_t>> layers) {
    std::vector<std::size_t> order(layers.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        // An area's 1-based position stands in for a missing Layer=. For example, {5, none, 1}
        // gives ranks 5, 2, 1 and the order {2, 1, 0}.
        return LoadingRank(layers[a], a + 1) < LoadingRank(layers[b], b + 1);
    });
    return order;
}

bool InFileOrder(std::span<const std::optional<std::int64_t>> layers) {
    for (std::size_t i = 1; i < layers.size(); ++i)
        if (LoadingRank(layers[i], i + 1) < LoadingRank(layers[i - 1], i))
            return false;
    return true;
}

std::size_t MovedByLayerOrder(std::span<const std::optional<std::int64_t>> layers) {
    if (InFileOrder(layers))
        return 0;
    const std::vector<std::size_t> order = LayerOrder(layers);
    std::size_t moved = 0;
    for (std::size_t i = 0; i < order.size(); ++i)
        moved += order[i] != i;
    return moved;
}

std::string InLayerOrder(std::string bytes, std::span<const bool> keep) {
    // Ordered as every reader reads it; a text that cannot be read so stays as it is.
    SceneryText decoded = DecodeSceneryText(bytes);
    if (!DescribeUnreadableText(decoded.form, L"").empty())
        return bytes;
    const std::string& text = decoded.text;
    std::vector<std::optional<std::int64_t>> layers;
    std::vector<std::uint64_t> firstLines;
    TextSource source(text);
    AreaReader reader(source);
    SceneryArea area;
    while (reader.Next(area)) {
        layers.push_back(area.layer);
        firstLines.push_back(area.firstLine);
    }
    const LibraryFacts& facts = reader.Finish();
    const auto kept = [&](std::size_t area) {
        // An area past the end of `keep` is kept, so an empty `keep` keeps them all.
        return area >= keep.size() || keep[area];
    };
    bool keepsAll = true;
    for (std::size_t area = 0; area < layers.size(); ++area)
        keepsAll = keepsAll && kept(area);
    if (keepsAll && InFileOrder(layers))
        return bytes;

    // Where each area starts: line N, as the line reader counts them, starts after the (N-1)th LF.
    const std::string_view content = std::string_view(text).substr(0, facts.contentSize);
    std::vector<std::size_t> starts;
    starts.reserve(firstLines.size() + 1);
    std::size_t offset = 0;
    std::uint64_t line = 1;
    for (const std::uint64_t first : firstLines) {
        for (; line < first; ++line)
            offset = content.find('\n', offset) + 1;
        starts.push_back(offset);
    }
    // This end mark lets starts[i + 1] close the last area too.
    starts.push_back(content.size());

    const bool lfAlone = text.find("\r\n") == std::string::npos;
    std::vector<std::size_t> order = LayerOrder(layers);
    std::erase_if(order, [&](std::size_t area) { return !kept(area); });
    std::string ordered(content.substr(0, starts.front()));
    // The extra 2 bytes leave room for the one CR LF that may be added.
    ordered.reserve(text.size() + 2);
    for (std::size_t k = 0; k < order.size(); ++k) {
        const std::size_t i = order[k];
        ordered += content.substr(starts[i], starts[i + 1] - starts[i]);
        // Only the text's last area can lack its line end, which it needs unless it stays last.
        if (!ordered.ends_with('\n') && k + 1 != order.size())
            ordered += lfAlone ? "\n" : "\r\n";
    }
    // Whatever lies past the content length, such as a Ctrl-Z and what follows it, is appended
    // unmoved.
    ordered += std::string_view(text).substr(content.size());
    return EncodeText(ordered, decoded.form);
}
