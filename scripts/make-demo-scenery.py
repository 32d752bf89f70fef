#!/usr/bin/env python3
"""Writes the demo's scenery files (.bgl) into examples/demo-fs9, from the published layout, so
that the demo shows what each area holds and which copy of an airport FS9 shows: Zurich is in the
default Europe area and in the "LSZH Zurich" add-on, 16 m apart in elevation; Boeing Field is in
the default North America area and in the Pacific Northwest add-on; Alpine Airfields has a file
built for FSX. Run it again after changing it; the files are committed."""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), '..', 'bench'))
import bglfiles  # noqa: E402

DEMO = os.path.join(os.path.dirname(__file__), '..', 'examples', 'demo-fs9')

FILES = {
    'Scenery/World/scenery/worldlc.bgl': bglfiles.bgl([(0x65, b'\0' * 64, 1), (0x67, b'\0' * 64, 1)]),
    'Scenery/BASE/scenery/generic.bgl': bglfiles.objects_bgl(96),
    'Scenery/EURE/scenery/APX47130.bgl': bglfiles.airport_bgl([
        ('EGLL', 51.4775, -0.461389, 25.3, 'London Heathrow'),
        ('LFPG', 49.009722, 2.547778, 119.2, 'Paris Charles de Gaulle'),
        ('EDDF', 50.033333, 8.570556, 111.3, 'Frankfurt Main'),
        ('LSZH', 47.464722, 8.549167, 432.5, 'Zurich'),
        ('LIRF', 41.800278, 12.238889, 4.6, 'Rome Fiumicino'),
        ('EHAM', 52.308611, 4.763889, -3.4, 'Amsterdam Schiphol'),
    ]),
    'Addon Scenery/LSZH Zurich/scenery/AF2_LSZH.bgl': bglfiles.airport_bgl([
        ('LSZH', 47.458056, 8.548056, 416.0, 'Zurich Kloten'),
    ]),
    'Addon Scenery/AlpineFields/scenery/AF2_LSZS.bgl': bglfiles.airport_bgl([
        ('LSZS', 46.534, 9.884, 1707.0, 'Samedan'),
        ('LSGS', 46.219167, 7.326667, 482.0, 'Sion'),
    ]),
    'Addon Scenery/AlpineFields/scenery/LSGK_fsx.bgl': bglfiles.airport_bgl([
        ('LSGK', 46.4875, 7.250833, 1049.0, 'Saanen'),
    ], bglfiles.FSX),
    'Scenery/NAMC/scenery/APX21150.bgl': bglfiles.airport_bgl([
        ('KSEA', 47.449, -122.309306, 131.7, 'Seattle Tacoma'),
        ('KBFI', 47.53, -122.301944, 5.5, 'Boeing Field'),
        ('KJFK', 40.639722, -73.778889, 4.0, 'New York Kennedy'),
        ('PANC', 61.174167, -149.998056, 46.0, 'Anchorage'),
    ]),
    'Addon Scenery/PNW/scenery/AF2_KBFI.bgl': bglfiles.airport_bgl([
        ('KBFI', 47.530278, -122.301944, 5.5, 'Boeing Field King County'),
    ]),
    'Addon Scenery/AKBush/scenery/AK_strips.bgl': bglfiles.airport_bgl([
        ('PAKN', 58.676667, -156.649167, 22.0, 'King Salmon'),
    ]),
}

for name, data in FILES.items():
    path = os.path.join(DEMO, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'wb') as out:
        out.write(data)
