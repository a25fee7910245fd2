#!/usr/bin/python3
"""The reading face for the Windows package: Noto Sans Mono CJK SC from Debian's collection, cut
down to the characters of GBK and ASCII.  Usage: reading_face.py COLLECTION.ttc OUTPUT.otf"""
import sys
from fontTools.ttLib import TTCollection
from fontTools import subset
source, target = sys.argv[1], sys.argv[2]
# The Mono SC face of Debian's collection, found by its family name (the one Windows' font list
# and the program use) rather than its place.
number = next(i for i, f in enumerate(TTCollection(source, lazy=True).fonts)
              if f['name'].getDebugName(1) == 'Noto Sans Mono CJK SC')
chars = {chr(c) for c in range(0x20, 0x7F)}
for lead in range(0x81, 0xFF):
    for trail in range(0x40, 0xFF):
        try:
            chars.add(bytes([lead, trail]).decode('gbk'))
        except UnicodeDecodeError:
            pass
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
