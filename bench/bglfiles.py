"""Writes FS9 scenery files (.bgl) from the published layout: the demo's, the fuzz corpus's and the
benchmark tree's. A 0x38-byte header, 20-byte section entries, one 16-byte subsection entry per
section, then the records; airport records as FS9 (0x0003) or FSX (0x003C) compiles them."""

import struct

FS9, FSX = 0x0003, 0x003C
FIXED = {0x0003: 0x34, 0x003C: 0x38, 0x00AB: 0x3C, 0x0056: 0x3C}


def ident_field(ident):
    digits = 0
    for c in ident:
        digits = digits * 38 + (ord(c) - ord('A') + 12 if c >= 'A' else ord(c) - ord('0') + 2)
    return digits << 5


def airport_record(ident, lat, lon, elevation_m, record_id=FS9, name=None):
    name = (name or ident).encode('ascii')
    subrecords = struct.pack('<HI', 0x19, 6 + len(name)) + name
    fixed = FIXED[record_id]
    record = struct.pack('<HI6x', record_id, fixed + len(subrecords))
    record += struct.pack('<IIi', round((lon + 180) * 3 * 2**28 / 360),
                          round((90 - lat) * 2**29 / 180), round(elevation_m * 1000))
    record += b'\0' * (0x28 - len(record)) + struct.pack('<I', ident_field(ident))
    record += b'\0' * (fixed - len(record))
    return record + subrecords


def bgl(sections):
    """sections: (type, data bytes, record count) in file order."""
    table_end = 0x38 + 20 * len(sections)
    data_at = table_end + 16 * len(sections)
    header = struct.pack('<IIIIII', 0x19920201, 0x38, 0, 0, 0x08051803, len(sections))
    header += b'\0' * (0x38 - len(header))
    entries = b''
    subsections = b''
    for i, (kind, data, records) in enumerate(sections):
        entries += struct.pack('<IIIII', kind, 1, 1, table_end + 16 * i, 16)
        subsections += struct.pack('<IIII', 0, records, data_at, len(data))
        data_at += len(data)
    return header + entries + subsections + b''.join(data for _, data, _ in sections)


def airport_bgl(airports, record_id=FS9):
    """airports: (ident, lat, lon, elevation_m[, name])."""
    records = b''.join(airport_record(*a[:4], record_id=record_id, name=a[4] if len(a) > 4 else None)
                       for a in airports)
    return bgl([(0x03, records, len(airports)), (0x27, b'\0' * 8, 1)])


def objects_bgl(size=0):
    return bgl([(0x25, b'\0' * max(16, size), 1)])


def older_bgl():
    """The layout from before FS9: a world set, the bounds, pointers, then data."""
    head = struct.pack('<HiiII', 1, 0x0004C4EB, 0x00040000, 0xCF000000, 0xBF000000)
    return head + b'\0' * (130 - len(head)) + b'!' * 64
