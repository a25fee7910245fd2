#!/usr/bin/python3
"""A face of one of Debian's font collections for the Windows package, cut down to the characters
it is needed for: ASCII and a Chinese character set (gbk or gb2312), and every character of the
given text files.

    cut_face.py COLLECTION.ttc FAMILY CHARSET OUTPUT [TEXT_FILE...]

The reading face (Noto Sans Mono CJK SC) takes GBK, what the program's texts and a profile can
hold: two thirds of its size, and Windows falls back to its own faces for anything else. The faces
the pictures are drawn with (AR PL UMing CN, WenQuanYi Zen Hei) take GB2312 and the program's own
texts, so that a picture drawn finer on Windows has the glyphs of the one drawn here."""
import sys
from fontTools.ttLib import TTCollection
from fontTools import subset

source, family, charset, target, texts = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4], sys.argv[5:]
# The face is found by its family name (the one Windows' font list and the program use) rather than
# its place in the collection.
number = next(i for i, f in enumerate(TTCollection(source, lazy=True).fonts)
              if f['name'].getDebugName(1) == family)
chars = {chr(c) for c in range(0x20, 0x7F)}
first = 0x81 if charset == 'gbk' else 0xA1
for lead in range(first, 0xFF):
    for trail in range(first if charset == 'gb2312' else 0x40, 0xFF):
        try:
            chars.add(bytes([lead, trail]).decode(charset))
        except UnicodeDecodeError:
            pass
for text in texts:
    with open(text, encoding='utf-8') as f:
        chars.update(c for c in f.read() if ord(c) >= 0x80 and c.isprintable())
options = subset.Options()
options.font_number = number
options.layout_features = ['*']
options.name_IDs = ['*']
options.name_languages = ['*']
font = subset.load_font(source, options)
subsetter = subset.Subsetter(options)
subsetter.populate(text=''.join(sorted(chars)))
subsetter.subset(font)
subset.save_font(font, target, options)
