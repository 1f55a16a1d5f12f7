"""Compares what Morvane's own DXF reader found in DXF files with what ezdxf, a DXF reader written
elsewhere, loads from them.

  dxf_contents_check.py READINGS

READINGS is a JSON Lines file, one object per DXF file:
  {"file": PATH, "entities": {KIND: COUNT}, "tables": {"LAYER": [NAMES]...}, "blocks": [NAMES],
   "texts": [[KIND, VALUE]...], "extmin": [X, Y], "extmax": ..., "limmin": ..., "limmax": ...}
and the check loads each PATH with ezdxf and compares: the ENTITIES section's entities by kind
(ezdxf keeps a polyline's vertices and an insert's attributes inside them, with their SEQEND),
the entries of the four tables, the block names, the TEXT, ATTDEF and ATTRIB values, and the
extents and limits of the HEADER.

Prints what differs. Exit code 0: passed; 1: failed; 77: ezdxf is not installed.
"""

import collections
import json
import logging
import math
import sys

try:
    import ezdxf
except ImportError:
    print("ezdxf is not installed")
    sys.exit(77)

# Entries that ezdxf adds to a file's tables where the file has none of their names, and the
# layouts it adds as blocks.
ADDED_ENTRIES = {"LTYPE": {"BYBLOCK", "BYLAYER"}, "LAYER": {"DEFPOINTS"}}
LAYOUT_BLOCKS = {"*MODEL_SPACE", "*PAPER_SPACE"}
TABLES = {"LTYPE": "linetypes", "LAYER": "layers", "STYLE": "styles", "VIEW": "views"}


def entity_counts(doc):
    counts = collections.Counter()
    for entity in doc.modelspace():
        kind = entity.dxftype()
        counts[kind] += 1
        if kind == "POLYLINE":
            counts["VERTEX"] += len(entity.vertices)
            counts["SEQEND"] += 1
        elif kind == "INSERT" and entity.attribs:
            counts["ATTRIB"] += len(entity.attribs)
            counts["SEQEND"] += 1
    return dict(counts)


def texts(doc):
    found = []
    for layout in doc.blocks:
        for entity in layout:
            if entity.dxftype() in ("TEXT", "ATTDEF"):
                found.append([entity.dxftype(), entity.dxf.text])
            elif entity.dxftype() == "INSERT":
                found.extend(["ATTRIB", attrib.dxf.text] for attrib in entity.attribs)
    return sorted(found)


def table_names(doc, table, ours):
    names = [entry.dxf.name for entry in getattr(doc, TABLES[table])]
    held = {name.upper() for name in ours}
    added = ADDED_ENTRIES.get(table, set())
    return [name for name in names if name.upper() not in added or name.upper() in held]


def close(a, b):
    return a is not None and b is not None and all(math.isclose(x, y, abs_tol=1e-9) for x, y in zip(a, b))


def compare(reading, failures):
    path = reading["file"]
    doc = ezdxf.readfile(path)

    def fail(text):
        failures.append(f"{path}: {text}")
        print(f"FAIL {path}: {text}")

    if entity_counts(doc) != reading["entities"]:
        fail(f"entities: ours {reading['entities']}, ezdxf {entity_counts(doc)}")
    for table in TABLES:
        ours = reading["tables"].get(table, [])
        theirs = table_names(doc, table, ours)
        if ours != theirs:
            fail(f"{table} entries: ours {ours}, ezdxf {theirs}")
    blocks = [block.name for block in doc.blocks if block.name.upper() not in LAYOUT_BLOCKS]
    if reading["blocks"] != blocks:
        fail(f"blocks: ours {reading['blocks']}, ezdxf {blocks}")
    if sorted(reading["texts"]) != texts(doc):
        fail(f"texts: ours {sorted(reading['texts'])}, ezdxf {texts(doc)}")
    for name in ("extmin", "extmax", "limmin", "limmax"):
        theirs = doc.header.get("$" + name.upper())
        if not close(reading[name], theirs and tuple(theirs)[:2]):
            fail(f"${name.upper()}: ours {reading[name]}, ezdxf {theirs}")


def main(arguments):
    if len(arguments) != 1:
        print(__doc__)
        return 2
    logging.getLogger("ezdxf").setLevel(logging.ERROR)
    failures, files = [], 0
    with open(arguments[0], encoding="utf-8") as readings:
        for line in readings:
            compare(json.loads(line), failures)
            files += 1
    print(f"{files} files, " + ("passed" if not failures else f"{len(failures)} failure(s)"))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
