#!/usr/bin/env python3
"""Writes a simulator folder for timing the airports, contents and check commands on a heavy install.

  make-scenery-tree.py PATH [AREAS] [FILES_PER_AREA]

PATH gets a scenery.cfg of AREAS areas (2,000), each with a scenery subfolder of FILES_PER_AREA
(25) .bgl files written from the published layout (bglfiles.py): sizes from 1 KB to 20 MB, about
one file in three with airports (most with one to three, a few like the default scenery's with a
hundred or more), drawn from a pool of idents so that many airports are in several areas; the
rest terrain, objects and navaids. Every file is sparse past its first bytes, so that the tree
takes about 4 KB of disk a file however large its files are. The files are the same for the same
arguments.
"""

import os
import random
import sys

sys.path.insert(0, os.path.dirname(__file__))
import bglfiles  # noqa: E402

LETTERS = 'ABCDEFGHIJKLMNOPQRSTUVWXYZ'


def Area(number, title, folder):
    return ("[Area.%03d]\r\nTitle=%s\r\nTexture_ID=%d\r\nRemote=\r\nLocal=%s\r\nLayer=%d\r\n"
            "Active=TRUE\r\nRequired=FALSE\r\n\r\n" % (number, title, len(title), folder, number))


def Size(rng):
    """Mostly small files, some of a few MB, a few up to 20 MB, as an install holds them."""
    pick = rng.random()
    if pick < 0.6:
        return rng.randint(1024, 100 * 1024)
    if pick < 0.9:
        return rng.randint(100 * 1024, 2 * 1024 * 1024)
    return rng.randint(2 * 1024 * 1024, 20 * 1024 * 1024)


def Airport(rng, idents):
    ident = rng.choice(idents)
    # One place per ident, so that copies agree but for a few that differ, as add-ons do.
    place = random.Random(ident)
    lat, lon, elevation = place.uniform(-60, 70), place.uniform(-180, 180), place.uniform(0, 2000)
    if rng.random() < 0.1:
        elevation += rng.uniform(-20, 20)
    return (ident, lat, lon, elevation)


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    root = sys.argv[1]
    areas = int(sys.argv[2]) if len(sys.argv) > 2 else 2000
    per_area = int(sys.argv[3]) if len(sys.argv) > 3 else 25
    rng = random.Random(27)
    idents = sorted({rng.choice('CEKLP') + ''.join(rng.choice(LETTERS) for _ in range(3))
                     for _ in range(6000)})
    config = ["[General]\r\nTitle=FS9 World Scenery\r\nDescription=FS9 Scenery Data\r\n\r\n"]
    for area in range(1, areas + 1):
        folder = 'Addon Scenery\\Area%04d' % area
        config.append(Area(area, 'Add-on %04d' % area, folder))
        scenery = os.path.join(root, 'Addon Scenery', 'Area%04d' % area, 'scenery')
        os.makedirs(scenery, exist_ok=True)
        for number in range(per_area):
            kind = rng.random()
            if kind < 0.33:
                count = rng.randint(100, 300) if rng.random() < 0.03 else rng.randint(1, 3)
                data = bglfiles.airport_bgl([Airport(rng, idents) for _ in range(count)])
                name = 'AF2_%02d.bgl' % number
            elif kind < 0.66:
                data = bglfiles.bgl([(0x65, b'\0' * 32, 1), (0x67, b'\0' * 32, 1)])
                name = 'terrain_%02d.bgl' % number
            elif kind < 0.9:
                data = bglfiles.objects_bgl(64)
                name = 'objects_%02d.bgl' % number
            else:
                data = bglfiles.bgl([(0x13, b'\0' * 32, 1), (0x17, b'\0' * 32, 1)])
                name = 'navaids_%02d.bgl' % number
            with open(os.path.join(scenery, name), 'wb') as out:
                out.write(data)
                out.truncate(max(len(data), Size(rng)))  # sparse past the data
    with open(os.path.join(root, 'scenery.cfg'), 'w', newline='') as out:
        out.write(''.join(config))


main()
