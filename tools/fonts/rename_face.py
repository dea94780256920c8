#!/usr/bin/python3
"""Gives a cut-down face a name of its own.

The faces we ship hold only the glyphs the game draws. A face changed that way is a new font
and, for the Japanese face, its licence asks that it carry neither the original's font name
nor its file name; the copyright and licence records stay as the original has them.

    rename_face.py FACE.ttf FAMILY
"""
import sys

from fontTools.ttLib import TTFont

FAMILY_IDS = (1, 4, 16)     # family, full name, typographic family
UNIQUE_ID = 3
POSTSCRIPT_ID = 6


def main(path, family):
    face = TTFont(path)
    names = face["name"]
    postscript = family.replace(" ", "")
    for record in names.names:
        if record.nameID in FAMILY_IDS:
            record.string = family
        elif record.nameID == POSTSCRIPT_ID:
            record.string = postscript
        elif record.nameID == UNIQUE_ID:
            record.string = postscript + ": the glyphs the game draws"
    face.save(path)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("usage: rename_face.py FACE.ttf FAMILY")
    main(sys.argv[1], sys.argv[2])
