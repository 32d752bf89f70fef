#!/usr/bin/env python3
"""Writes a simulator folder for timing the commands that read every library in it.

  make-library-folder.py folder PATH [LIBRARIES] [AREAS]
      PATH gets LIBRARIES libraries (50) of AREAS areas (2,000) each, half of them shared by all,
      and a scenery.cfg that is the first library installed with one area added at its end, as
      an add-on installer leaves it: install then reads every library before it refuses, and
      status finds no library that scenery.cfg is.
  make-library-folder.py pair PATH [AREAS]
      PATH gets Old.cbi of AREAS areas (200,000) and New.cbi, the same with one area in a hundred
      moved, one removed, one added and one turned off, for diff.
  make-library-folder.py check PATH [AREAS] [PER_FOLDER]
      PATH gets Check.cbi of AREAS areas (200,000) and each area's folder with its scenery
      subfolder, PER_FOLDER (1,000) to a parent folder, and a scenery.cfg, for check.

The files are the same for the same arguments; all in CR LF.
"""

import os
import random
import sys


def Area(number, title, folder, active=True):
    return ("[Area.%03d]\r\nTitle=%s\r\nTexture_ID=%d\r\nRemote=\r\nLocal=%s\r\nLayer=%d\r\n"
            "Active=%s\r\nRequired=FALSE\r\n\r\n"
            % (number, title, len(title), folder, number, "TRUE" if active else "FALSE"))


HEAD = "[General]\r\nTitle=FS9 World Scenery\r\nDescription=FS9 Scenery Data\r\n\r\n"


def Library(areas, renumbered=False):
    return HEAD + "".join(Area(i + 1 if renumbered else 7 * i + 3, title, folder, active)
                          for i, (title, folder, active) in enumerate(areas))


def Write(path, text):
    with open(path, "w", encoding="latin-1", newline="") as out:
        out.write(text)


def Folder(path, libraries, count):
    os.makedirs(path, exist_ok=True)
    shared = [("Shared %d" % i, "Scenery\\Shared\\%05d" % i, True) for i in range(count // 2)]
    for n in range(libraries):
        own = [("Set %d area %d" % (n, i), "Addon Scenery\\Set%02d\\%05d" % (n, i), True)
               for i in range(count - len(shared))]
        areas = shared + own
        Write(os.path.join(path, "Library%02d.cbi" % n), Library(areas))
        if n == 0:
            added = areas + [("LIRF Rome", "Addon Scenery\\LIRF", True)]
            Write(os.path.join(path, "scenery.cfg"), Library(added, renumbered=True))
            Write(os.path.join(path, "scenery.old"), Library(areas, renumbered=True))


def Pair(path, count):
    os.makedirs(path, exist_ok=True)
    rng = random.Random(count)
    areas = [("Area %d" % i, "Addon Scenery\\%06d" % i, True) for i in range(count)]
    Write(os.path.join(path, "Old.cbi"), Library(areas))
    new = []
    moved = []
    for i, area in enumerate(areas):
        pick = rng.random()
        if pick < 0.01:
            moved.append(area)
        elif pick < 0.02:
            continue
        elif pick < 0.03:
            new.append(area)
            new.append(("New %d" % i, "Addon Scenery\\New\\%06d" % i, True))
        elif pick < 0.04:
            new.append((area[0], area[1], False))
        else:
            new.append(area)
    for area in moved:
        new.insert(rng.randrange(len(new) + 1), area)
    Write(os.path.join(path, "New.cbi"), Library(new))


def Checked(path, count, perFolder):
    areas = [("Area %d" % i, "Addon Scenery\\Pack%03d\\%06d" % (i // perFolder, i), True)
             for i in range(count)]
    for _, folder, _ in areas:
        os.makedirs(os.path.join(path, *folder.split("\\"), "scenery"), exist_ok=True)
    Write(os.path.join(path, "Check.cbi"), Library(areas))
    Write(os.path.join(path, "scenery.cfg"), Library(areas, renumbered=True))


def main():
    if len(sys.argv) < 3 or sys.argv[1] not in ("folder", "pair", "check"):
        sys.exit(__doc__)
    numbers = [int(a) for a in sys.argv[3:]]
    if sys.argv[1] == "folder":
        Folder(sys.argv[2], *(numbers or [50, 2000]))
    elif sys.argv[1] == "pair":
        Pair(sys.argv[2], *(numbers or [200000]))
    else:
        Checked(sys.argv[2], *(numbers + [200000, 1000][len(numbers):]))


if __name__ == "__main__":
    main()
