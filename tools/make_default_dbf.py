#!/usr/bin/env python3
"""Writes defaults/default.dbf: the sample portfolio that the program opens at its
first start. A dBase IV table (version byte 0x03, no memo) with the program's
project columns; texts are UTF-8, numbers right-aligned decimal text.

    python3 tools/make_default_dbf.py defaults/default.dbf

Only the standard library is used, so any Python 3 runs it; the output is the same
byte for byte on every run (fixed identifiers and header date).
"""
import struct
import sys

# The layout the program gives its tables (projectTableColumns in
# src/data/project_table.cpp); the data tests check that the two agree. The
# integer columns are 6 wide, room for the whole 16-bit signed range.
COLUMNS = [  # name, type, width, decimals
    ("PRIORITY", "N", 6, 0),
    ("TITLE", "C", 100, 0),
    ("COMPL", "N", 6, 0),
    ("STRESS", "N", 6, 0),
    ("NOTES", "C", 250, 0),
    ("ID", "C", 38, 0),
    ("HOURS", "F", 20, 4),
]

# priority, title, hours, complexity, stress, notes, id. About 34 of 40 hours:
# booked but within a week's capacity, every strip tall enough for its label.
PROJECTS = [
    (1, "Quarterly report", 8.0, 2, 3,
     "Figures from finance by the 10th; draft to the board two days before the meeting.",
     "{3F2A6C1E-8B47-4D2F-9E51-0C7B2A9D4E10}"),
    (1, "Customer onboarding", 9.5, 3, 2,
     "Weekly call on Tuesdays; data migration plan still open.",
     "{A1D5E9F3-27C4-4B8A-B6E2-5F0D8C3A7B21}"),
    (2, "Hiring interviews", 5.0, 1, 2,
     "Two candidates a week for the analyst position.",
     "{5C8E2B7D-91F0-4A63-8D4C-E27B6A1F9C32}"),
    (2, "Process documentation", 4.5, 2, 1,
     "Bring the release checklist up to date.",
     "{E4B7A2C9-6D3F-4E18-A5B0-93C1F7D2E843}"),
    (3, "Conference talk", 3.0, 2, 1,
     "Slides for the autumn meetup; rehearse once with the team.",
     "{7D0F4A8B-C25E-4971-B3A6-1E8D5C9B2F54}"),
    (3, "Online course: data analysis", 2.5, 1, 1,
     "Two modules a week.",
     "{B9C3E6D1-4F7A-4C25-9A8E-6D2B0F5E3A65}"),
    (3, "Mentoring a new colleague", 1.5, 1, 1,
     "",
     "{2E6A9D4C-B18F-4D37-8C5B-A4F0E3D7C176}"),
]

HEADER_DATE = (126, 12, 12)  # year - 1900, month, day


def text(value, width):
    data = value.encode("utf-8")
    if len(data) > width:
        raise ValueError("text longer than its column: %r" % value)
    return data + b" " * (width - len(data))


def number(value, width, decimals):
    data = ("%.*f" % (decimals, value)).encode("ascii")  # Python's % ignores the locale
    if len(data) > width:
        raise ValueError("number wider than its column: %r" % value)
    return b" " * (width - len(data)) + data


def table_bytes():
    header_length = 32 + 32 * len(COLUMNS) + 1
    record_length = 1 + sum(width for _, _, width, _ in COLUMNS)
    out = bytearray(struct.pack("<B3BIHH20x", 0x03, *HEADER_DATE, len(PROJECTS),
                                header_length, record_length))
    for name, kind, width, decimals in COLUMNS:
        out += struct.pack("<11sc4xBB14x", name.encode("ascii"), kind.encode("ascii"), width, decimals)
    out += b"\x0d"
    for priority, title, hours, compl, stress, notes, ident in PROJECTS:
        values = {"PRIORITY": priority, "TITLE": title, "COMPL": compl, "STRESS": stress,
                  "NOTES": notes, "ID": ident, "HOURS": hours}
        record = bytearray(b" ")
        for name, kind, width, decimals in COLUMNS:
            value = values[name]
            record += text(value, width) if kind == "C" else number(value, width, decimals)
        assert len(record) == record_length
        out += record
    out += b"\x1a"
    return bytes(out)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_default_dbf.py <output.dbf>")
    with open(sys.argv[1], "wb") as f:
        f.write(table_bytes())


if __name__ == "__main__":
    main()
