#!/usr/bin/env python3
"""Writes ui/editor/map/coastlines.cpp, the land outlines the editor's map draws.

  make-coastlines.py LAND_TOPOJSON OUTPUT_CPP

LAND_TOPOJSON is land-50m.json of the npm package world-atlas 2.0.2 (`npm pack world-atlas`, then
unpack package/land-50m.json): Natural Earth's 1:50m land polygons (public domain) as TopoJSON,
packaged by Mike Bostock under the ISC licence. The script decodes the TopoJSON arcs itself (no
packages), joins them into rings, rounds every point to a hundredth of a degree, drops points that
rounding made equal, lays the rings that cross the antimeridian or go around a pole flat (see
Unwrapped), and writes the rings as one string in the encoding the map's reader decodes:

  per ring: its point count, then its first point, then each next point as the step from the one
  before, longitude then latitude, in hundredths of a degree;
  each number zigzag-coded (0, -1, 1, -2 as 0, 1, 2, 3), in 5-bit groups, lowest first, each group
  one character of 63 + group, plus 32 while more groups follow (so every character is 63..126).

The output is the same for the same input.
"""

import json
import sys

UNITS_PER_DEGREE = 100


def DecodeArcs(topology):
    scale = topology["transform"]["scale"]
    translate = topology["transform"]["translate"]
    arcs = []
    for arc in topology["arcs"]:
        x = y = 0
        points = []
        for dx, dy in arc:
            x += dx
            y += dy
            points.append((x * scale[0] + translate[0], y * scale[1] + translate[1]))
        arcs.append(points)
    return arcs


def Ring(arcs, indices):
    ring = []
    for index in indices:
        points = arcs[index] if index >= 0 else list(reversed(arcs[~index]))
        # Each arc starts where the one before it ended.
        ring.extend(points if not ring else points[1:])
    return ring


def Rings(topology):
    arcs = DecodeArcs(topology)
    rings = []
    for geometry in topology["objects"]["land"]["geometries"]:
        polygons = geometry["arcs"] if geometry["type"] == "MultiPolygon" else [geometry["arcs"]]
        for polygon in polygons:
            for ring in polygon:
                rings.append(Ring(arcs, ring))
    return rings


def Quantised(ring):
    points = []
    for longitude, latitude in ring:
        point = (round(longitude * UNITS_PER_DEGREE), round(latitude * UNITS_PER_DEGREE))
        if not points or points[-1] != point:
            points.append(point)
    if len(points) > 1 and points[0] == points[-1]:
        points.pop()  # the reader closes each ring itself
    return points


def Unwrapped(ring):
    """The ring drawn flat: TopoJSON's rings are on the sphere, where an edge may cross the
    antimeridian. Each step across it is taken the short way instead, the ring is shifted whole so
    that its middle lies between 180 W and 180 E (the map draws it again 360 degrees over where it
    passes an edge), and a ring around a pole is closed along that pole's edge of the map. A ring
    lying along the pole's edge alone is left out (None)."""
    half = 180 * UNITS_PER_DEGREE
    points = [ring[0]]
    for longitude, latitude in ring[1:]:
        previous = points[-1][0]
        while longitude - previous > half:
            longitude -= 2 * half
        while previous - longitude > half:
            longitude += 2 * half
        points.append((longitude, latitude))
    latitudes = [latitude for _, latitude in points]
    if max(latitudes) == min(latitudes):
        return None
    # The closing step, taken the short way too, tells whether the ring goes around a pole.
    closing = ring[0][0] - points[-1][0]
    while closing > half:
        closing -= 2 * half
    while closing < -half:
        closing += 2 * half
    around = points[-1][0] + closing - points[0][0]
    if around:
        pole = (90 if sum(latitudes) > 0 else -90) * UNITS_PER_DEGREE
        end = points[0][0] + around
        points += [(end, points[0][1]), (end, pole), (points[0][0], pole)]
    middle = (max(p[0] for p in points) + min(p[0] for p in points)) / 2
    shift = round(middle / (2 * half)) * 2 * half
    return [(longitude - shift, latitude) for longitude, latitude in points]


def Encode(number):
    value = number * 2 if number >= 0 else -number * 2 - 1
    text = ""
    while True:
        group = value & 31
        value >>= 5
        text += chr(63 + group + (32 if value else 0))
        if not value:
            return text


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    with open(sys.argv[1], encoding="utf-8") as source:
        topology = json.load(source)
    rings = [ring for ring in map(Quantised, Rings(topology)) if len(ring) >= 3]
    rings = [ring for ring in map(Unwrapped, rings) if ring]
    encoded = ""
    for ring in rings:
        encoded += Encode(len(ring))
        previous = (0, 0)
        for point in ring:
            encoded += Encode(point[0] - previous[0]) + Encode(point[1] - previous[1])
            previous = point
    points = sum(len(ring) for ring in rings)
    lines = [encoded[i:i + 96] for i in range(0, len(encoded), 96)]
    with open(sys.argv[2], "w", encoding="ascii", newline="\n") as output:
        output.write(
            "// Generated by scripts/make-coastlines.py from land-50m.json of world-atlas 2.0.2: do not\n"
            "// edit. Made with Natural Earth: free vector and raster map data @ naturalearthdata.com\n"
            "// (public domain). world-atlas is Copyright 2013-2019 Michael Bostock, under the ISC\n"
            "// licence:\n"
            "//\n"
            "// Permission to use, copy, modify, and/or distribute this software for any purpose with or\n"
            "// without fee is hereby granted, provided that the above copyright notice and this permission\n"
            "// notice appear in all copies.\n"
            "//\n"
            "// THE SOFTWARE IS PROVIDED \"AS IS\" AND THE AUTHOR DISCLAIMS ALL WARRANTIES WITH REGARD TO THIS\n"
            "// SOFTWARE INCLUDING ALL IMPLIED WARRANTIES OF MERCHANTABILITY AND FITNESS. IN NO EVENT SHALL\n"
            "// THE AUTHOR BE LIABLE FOR ANY SPECIAL, DIRECT, INDIRECT, OR CONSEQUENTIAL DAMAGES OR ANY\n"
            "// DAMAGES WHATSOEVER RESULTING FROM LOSS OF USE, DATA OR PROFITS, WHETHER IN AN ACTION OF\n"
            "// CONTRACT, NEGLIGENCE OR OTHER TORTIOUS ACTION, ARISING OUT OF OR IN CONNECTION WITH THE USE\n"
            "// OR PERFORMANCE OF THIS SOFTWARE.\n"
            "// clang-format off\n"
            '#include "ui/editor/map/coastlines.h"\n\n'
            f"// {len(rings)} rings, {points} points.\n"
            f"const std::size_t kLandRingCount = {len(rings)};\n"
            f"const std::size_t kLandPointCount = {points};\n"
            "const std::string_view kEncodedLand =\n")
        for line in lines:
            output.write(f'    R"({line})"\n')
        output.write("    ;\n")
    print(f"{len(rings)} rings, {points} points, {len(encoded)} characters")


if __name__ == "__main__":
    main()
