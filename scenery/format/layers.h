#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// FS9 loads the areas of the live scenery.cfg by their Layer= values, not in the order of the
// sections, and its own Scenery Library moves an area by changing them. A library's order is its
// priority instead: install numbers its Layer= values in file order.

// An area's place in the loading order: its Layer= number, or without one its position from 1,
// the number install would give it.
inline std::int64_t LoadingRank(const std::optional<std::int64_t>& layer, std::size_t position) {
    return layer ? *layer : static_cast<std::int64_t>(position);
}

// The indices of the areas whose Layer= values are `layers` (none for an area without one), in
// the order FS9 loads them, from the lowest priority to the highest: by LoadingRank, equal ranks
// in file order.
std::vector<std::size_t> LayerOrder(std::span<const std::optional<std::int64_t>> layers);

// True when LayerOrder keeps the file order: no area ranks below one before it.
bool InFileOrder(std::span<const std::optional<std::int64_t>> layers);

// How many areas LayerOrder puts in another place than the file's: 0 when InFileOrder.
std::size_t MovedByLayerOrder(std::span<const std::optional<std::int64_t>> layers);

// `bytes`, a configuration, with its area sections in LayerOrder, so that installing it as a
// library gives the priority that its Layer= values give. The areas are read as every reader reads
// them (DecodeSceneryText). Each area moves with its bytes up to the next area's header, every byte
// kept; the text before the first area and an end mark (Ctrl-Z) with what follows stay in their
// places. An area without a line end at the end of the text gets one where it moves away from
// there, ended as the file's lines end (CR LF, or LF in a file with LF alone). Bytes already in
// that order, or that cannot be read as ANSI text, come back as they were. With `keep`, one flag
// per area in file order, only the areas it flags stay; the rest go with their bytes.
std::string InLayerOrder(std::string bytes, std::span<const bool> keep = {});
