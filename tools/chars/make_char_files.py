#!/usr/bin/python3
"""Writes the character files of the character method, jtz.txt (simplified) and ftz.txt
(traditional), from Debian's Unicode and OpenCC data.

Run by hand when the data or the layout changes; the build never runs it and the two files are
kept under res/beside/:

    apt-get install unicode-data libopencc-data opencc
    python3 tools/chars/make_char_files.py [output folder, default res/beside]

Sources:
  - the 3,755 characters of GB2312 level 1 (rows 16..55), in GB2312 order: Unihan kGB0
    (/usr/share/unicode/Unihan_OtherMappings.txt.bz2);
  - the traditional form of each: the first candidate of OpenCC's simplified-to-traditional
    character table (STCharacters, dumped with opencc_dict), else Unihan kTraditionalVariant
    (Unihan_Variants.txt.bz2), else the character itself; a form GBK cannot hold falls back to the
    next candidate and finally to the character itself;
  - the stroke count of the traditional form: Unihan kTotalStrokes (Unihan_IRGSources.txt.bz2),
    the zh-Hant value (the last one) where two are given.

Layout (what the page's draw relies on): two-byte units only, GBK; the markers A0, B0, ... Z0 once
each in this order; after the k-th marker the characters whose traditional form has k strokes, so
a character's section number is its stroke value; ftz.txt holds at every offset the traditional
form of the character jtz.txt holds there, and the same markers at the same offsets. Characters of
more than 25 strokes cannot get their own section and follow Z0 in the order of their strokes:
the draw reaches only the first 5,426 bytes (plus a marker skip), far before Z0.
"""

import bz2
import os
import subprocess
import sys
import tempfile

UNIHAN = "/usr/share/unicode"
OPENCC_TABLE = "/usr/share/opencc/STCharacters.ocd2"
MARKERS = [chr(ord("A") + k) + "0" for k in range(26)]  # A0 .. Z0
DRAW_REACH = 5426 + 2 * 26  # highest offset the draw can reach, with every marker skip


def unihan_field(file_name, field):
    """{code point: value text} of one Unihan field."""
    values = {}
    with bz2.open(os.path.join(UNIHAN, file_name), "rt", encoding="utf-8") as data:
        for line in data:
            if line.startswith("#") or not line.strip():
                continue
            code, name, value = line.rstrip("\n").split("\t", 2)
            if name == field:
                values[int(code[2:], 16)] = value
    return values


def opencc_table():
    """{simplified character: [traditional candidates, preferred first]}."""
    with tempfile.TemporaryDirectory() as folder:
        text = os.path.join(folder, "st.txt")
        subprocess.run(["opencc_dict", "-i", OPENCC_TABLE, "-o", text, "-f", "ocd2", "-t", "text"],
                       check=True)
        table = {}
        with open(text, encoding="utf-8") as data:
            for line in data:
                key, _, values = line.rstrip("\n").partition("\t")
                table[key] = values.split(" ")
        return table


def gbk_holds(char):
    try:
        return len(char.encode("gbk")) == 2
    except UnicodeEncodeError:
        return False


def main():
    out_folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "..", "res", "beside")

    gb0 = unihan_field("Unihan_OtherMappings.txt.bz2", "kGB0")
    strokes = unihan_field("Unihan_IRGSources.txt.bz2", "kTotalStrokes")
    variants = unihan_field("Unihan_Variants.txt.bz2", "kTraditionalVariant")
    st = opencc_table()

    # GB2312 level 1: rows 16..55, in row-cell order.
    level1 = sorted((int(v), cp) for cp, v in gb0.items() if 1600 <= int(v) < 5600)
    chars = [chr(cp) for _, cp in level1]
    if len(chars) != 3755:
        sys.exit("expected 3755 level-1 characters, found %d" % len(chars))
    for (row_cell, cp) in level1:
        gb = bytes([row_cell // 100 + 0xA0, row_cell % 100 + 0xA0])
        if chr(cp).encode("gbk") != gb:
            sys.exit("kGB0 and GBK disagree on U+%04X" % cp)

    sections = {}
    for simple in chars:
        candidates = list(st.get(simple, []))
        candidates += [chr(int(v[2:], 16)) for v in variants.get(ord(simple), "").split()]
        traditional = next((c for c in candidates if gbk_holds(c)), simple)
        stroke_text = strokes.get(ord(traditional)) or strokes[ord(simple)]
        count = int(stroke_text.split()[-1])
        sections.setdefault(count, []).append((simple, traditional))

    jtz, ftz = [], []
    for k, marker in enumerate(MARKERS, start=1):
        jtz.append(marker)
        ftz.append(marker)
        counts = [k] if k < 26 else sorted(c for c in sections if c >= 26)
        for count in counts:
            for simple, traditional in sections.get(count, []):
                jtz.append(simple)
                ftz.append(traditional)

    jtz_bytes = "".join(jtz).encode("gbk")
    ftz_bytes = "".join(ftz).encode("gbk")
    z0 = jtz_bytes.index(b"Z0")
    if len(jtz_bytes) != len(ftz_bytes) or ftz_bytes.index(b"Z0") != z0 or z0 < DRAW_REACH:
        sys.exit("layout broken: lengths %d/%d, Z0 at %d" % (len(jtz_bytes), len(ftz_bytes), z0))

    for name, data in (("jtz.txt", jtz_bytes), ("ftz.txt", ftz_bytes)):
        with open(os.path.join(out_folder, name), "wb") as out:
            out.write(data)
    print("wrote %d bytes each; Z0 at %d; section sizes %s" % (
        len(jtz_bytes), z0, {k: len(v) for k, v in sorted(sections.items())}))


if __name__ == "__main__":
    main()
