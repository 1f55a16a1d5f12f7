"""Loads DXF files that Morvane wrote with ezdxf, a DXF reader written elsewhere.

  dxf_reader_check.py check [--entities TYPES] [--block NAME=TYPES]... FILE...
      Loads each FILE with ezdxf.readfile and checks that no VERTEX, SEQEND or ATTRIB stands
      outside its POLYLINE or INSERT in any layout, that the modelspace (and each named
      block) holds TYPES in order, and that doc.audit() finds nothing the file causes.
      TYPES is a comma-separated list; "POLYLINE:3" is a polyline of 3 vertices, "INSERT:1"
      an insert followed by 1 attribute.
  dxf_reader_check.py recover FILE...
      Checks that each FILE (a partial DXF, left by a translation that stopped) keeps its
      group codes and values paired and no VERTEX, ATTRIB or SEQEND outside its POLYLINE or
      INSERT, loads with ezdxf's recover module, and that every entity it holds, in the ENTITIES
      section and in each block definition, is loaded.
  dxf_reader_check.py compare OURS THEIRS
      Compares the entities of OURS with those of THEIRS (the DXF that the CAD program itself
      exported from the same drawing): types, counts and values, numbers to 1e-6, except for
      the differences that Morvane's DXF has by design (DELIBERATE below).

Prints what it finds. Exit code 0: passed; 1: failed; 77: ezdxf is not installed.
"""

import logging
import math
import re
import sys

try:
    import ezdxf
    from ezdxf import recover
    from ezdxf.entities import DXFTagStorage
except ImportError:
    print("ezdxf is not installed")
    sys.exit(77)

# Entities that a DXF reader must find inside their POLYLINE or INSERT, never on their own.
SUB_ENTITIES = {"VERTEX", "SEQEND", "ATTRIB"}

# Audit findings that are not the file's doing: (pattern of the message, how many the file may
# cause (a function of its DXF text), reason). The CAD program's own export draws the same
# findings where it holds the same content.
def block_polylines(text):
    """The POLYLINE entities inside block definitions."""
    count, in_block = 0, False
    for code, value in pairs(text):
        if code == 0:
            in_block = (in_block or value == "BLOCK") and value != "ENDBLK"
            count += in_block and value == "POLYLINE"
    return count


def table_heads_of_release_210(text):
    """The TABLE heads of a file whose $ACADVER is AC2.10."""
    if "$ACADVER\n  1\nAC2.10\n" not in text.replace("\r\n", "\n"):
        return 0
    return sum(1 for code, value in pairs(text) if code == 0 and value == "TABLE")


def repeat_records(text):
    """The REPEAT and ENDREP entities."""
    return sum(1 for code, value in pairs(text) if code == 0 and value in ("REPEAT", "ENDREP"))


EXPLAINED_FINDINGS = [
    (re.compile(r"invalid DXF entity 3DLINE"), lambda text: math.inf,
     "3DLINE belongs to the DXF of the 2.6x and Release 9 levels; ezdxf reads DXF R12 and "
     "later, where a 3D line is a LINE"),
    (re.compile(r"Deleted SEQEND\(#\w+\) entity with invalid owner handle #None"), block_polylines,
     "ezdxf 0.18 deletes the SEQEND of every polyline in a block definition of a file without "
     "handles; it does so with the CAD program's export of such a block too"),
    (re.compile(r"Fixed invalid table head handle in table"), table_heads_of_release_210,
     "ezdxf 0.18 takes $ACADVER AC2.10 for a level after R12 (it orders the names as texts) and "
     "gives the table heads, which a file without handles lacks, handles; it does so with the "
     "CAD program's export of a Release 2.10 drawing too"),
    (re.compile(r"Removed invalid DXF entity (REPEAT|ENDREP)\("), repeat_records,
     "REPEAT and ENDREP belong to the DXF of Release 2.10; ezdxf reads DXF R12 and later, which "
     "have none, and removes them as it does from the CAD program's export, keeping the entities "
     "between them once"),
]

# Where our DXF differs from the CAD program's own export by design, the translation following
# the drawing: (kind, attribute, whether the two values are the known difference, reason).
ANONYMOUS_BLOCK = re.compile(r"\*D\d+$")
DELIBERATE = [
    ("SHAPE", "name", lambda ours, theirs: ours == "dip14",
     "the export names the shape from the shape file; the drawing holds only the file name and "
     "shape number"),
    ("DIMENSION", "text", lambda ours, theirs: ours == " " and theirs == "",
     "the drawing stores a one-blank text, which the export writes empty"),
    ("DIMENSION", "geometry",
     lambda ours, theirs: bool(ANONYMOUS_BLOCK.match(ours) and ANONYMOUS_BLOCK.match(theirs)),
     "anonymous blocks are numbered in the drawing's own order (*D0), the export numbers them "
     "otherwise (*D2)"),
]
NOT_COMPARED = {"handle", "owner"}
TOLERANCE = 1e-6


class Findings:
    def __init__(self):
        self.failures = []
        self.where = None

    def fail(self, text):
        if self.where:
            text = f"{self.where}: {text}"
        self.failures.append(text)
        print("FAIL " + text)

    @staticmethod
    def note(text):
        print("note " + text)


class LogCollector(logging.Handler):
    """Keeps the warnings and errors that ezdxf logs while it loads a file."""

    def __init__(self):
        super().__init__(logging.WARNING)
        self.messages = []

    def emit(self, record):
        self.messages.append(record.getMessage())


def pairs(text):
    """The (group code, value) pairs of a DXF text; a code that is not a number is -1."""
    lines = text.replace("\r\n", "\n").split("\n")
    for i in range(0, len(lines) - 1, 2):
        try:
            code = int(lines[i])
        except ValueError:
            code = -1
        yield code, lines[i + 1]


def load(path, findings):
    collector = LogCollector()
    logging.getLogger("ezdxf").addHandler(collector)
    try:
        doc = ezdxf.readfile(path)
    except Exception as error:  # ezdxf raises several kinds of errors for damaged files
        findings.fail(f"{path}: ezdxf.readfile failed: {type(error).__name__}: {error}")
        return None
    finally:
        logging.getLogger("ezdxf").removeHandler(collector)
    for message in collector.messages:
        findings.fail(f"{path}: ezdxf warns while loading: {message}")
    return doc


def describe(entity):
    """The entity's type, with its vertex or attribute count for POLYLINE and INSERT."""
    kind = entity.dxftype()
    if kind == "POLYLINE":
        return f"POLYLINE:{len(entity.vertices)}"
    if kind == "INSERT" and entity.attribs:
        return f"INSERT:{len(entity.attribs)}"
    return kind


def check_layouts(doc, expected_entities, expected_blocks, findings):
    for block in doc.blocks:
        for entity in block:
            if entity.dxftype() in SUB_ENTITIES:
                findings.fail(f"{entity.dxftype()} stands on its own in block {block.name}")
    layouts = {"*Model_Space": expected_entities} if expected_entities is not None else {}
    layouts.update(expected_blocks)
    for name, expected in layouts.items():
        block = doc.blocks.get(name)
        if block is None:
            findings.fail(f"block {name} is missing")
            continue
        found = [describe(entity) for entity in block]
        if found != expected:
            findings.fail(f"{name} holds {','.join(found)}, expected {','.join(expected)}")


def check_audit(doc, text, findings):
    auditor = doc.audit()
    allowed = [allowance(text) for _, allowance, _ in EXPLAINED_FINDINGS]
    for kind, entries in (("error", auditor.errors), ("fix", auditor.fixes)):
        for entry in entries:
            index = next((i for i, (pattern, _, _) in enumerate(EXPLAINED_FINDINGS)
                          if pattern.search(entry.message) and allowed[i] > 0), None)
            if index is None:
                findings.fail(f"audit {kind} {entry.code}: {entry.message}")
                continue
            allowed[index] -= 1
            findings.note(f"audit {kind} {entry.code}: {entry.message} (not ours: {EXPLAINED_FINDINGS[index][2]})")


def parse_types(text):
    return [t for t in text.split(",") if t]


def read_text(path):
    with open(path, encoding="cp1252", errors="replace", newline="") as file:
        return file.read()


def run_check(arguments):
    expected_entities, expected_blocks, paths = None, {}, []
    while arguments:
        if arguments[0] == "--entities":
            expected_entities, arguments = parse_types(arguments[1]), arguments[2:]
        elif arguments[0] == "--block":
            name, types = arguments[1].split("=", 1)
            expected_blocks[name], arguments = parse_types(types), arguments[2:]
        else:
            paths, arguments = paths + [arguments[0]], arguments[1:]
    findings = Findings()
    for path in paths:
        findings.where = path
        doc = load(path, findings)
        if doc is not None:
            check_layouts(doc, expected_entities, expected_blocks, findings)
            check_audit(doc, read_text(path), findings)
    return findings


# --- partial DXF files ------------------------------------------------------------------------

def written_entities(text, kind=None):
    """The entities of the DXF text by layout: "*Model_Space" for the ENTITIES section, a block's
    name for its definition; sub-entities and 3DLINE (which the reader's audit removes) left out.
    With `kind`, the entities of that kind alone."""
    layouts, section, block, awaited = {}, None, None, None
    for code, value in pairs(text):
        if awaited and code == 2:
            if awaited == "SECTION":
                section = value
                if section == "ENTITIES":
                    layouts["*Model_Space"] = 0
            else:
                block = value
                layouts[block] = 0
            awaited = None
        elif code == 0:
            awaited = value if value in ("SECTION", "BLOCK") else None
            if value == "ENDBLK":
                block = None
            elif kind is not None and value != kind:
                pass
            elif kind is None and (value in SUB_ENTITIES or value in ("SECTION", "ENDSEC", "EOF", "BLOCK", "3DLINE")):
                pass
            elif section == "ENTITIES":
                layouts["*Model_Space"] += 1
            elif section == "BLOCKS" and block is not None:
                layouts[block] += 1
    return layouts


# What may stand before each sub-entity: its POLYLINE or INSERT, or a sub-entity of it.
SUB_ENTITY_AFTER = {"VERTEX": {"POLYLINE", "VERTEX"}, "ATTRIB": {"INSERT", "ATTRIB"},
                    "SEQEND": {"POLYLINE", "VERTEX", "INSERT", "ATTRIB"}}


def stray_sub_entities(text):
    """The sub-entities of the DXF text that stand outside a POLYLINE or INSERT, each with the
    entity before it."""
    stray, before = [], None
    for code, value in pairs(text):
        if code == 0:
            if value in SUB_ENTITY_AFTER and before not in SUB_ENTITY_AFTER[value]:
                stray.append(f"{value} after {before}")
            before = value
    return stray


def run_recover(paths):
    findings = Findings()
    logging.getLogger("ezdxf").setLevel(logging.CRITICAL)
    for path in paths:
        text = read_text(path)
        lines = text.split("\r\n")
        if len(lines) % 2 or any(code == -1 for code, _ in pairs(text)):
            findings.fail(f"{path}: {len(lines)} lines, group codes and values not paired")
            continue
        stray = stray_sub_entities(text)
        if stray:
            findings.fail(f"{path}: sub-entities outside their POLYLINE or INSERT: {', '.join(stray)}")
        try:
            doc, _ = recover.readfile(path)
        except Exception as error:  # ezdxf raises several kinds of errors for damaged files
            findings.fail(f"{path}: recover.readfile failed: {type(error).__name__}: {error}")
            continue
        # A 3DLINE is loaded as an entity of no kind that ezdxf knows: where the drawing's tables
        # and blocks are missing (a salvaged DXF), the reader keeps it among the layout's entities.
        lines_3d = written_entities(text, "3DLINE")
        for layout, count in written_entities(text).items():
            block = doc.blocks.get(layout)
            loaded = len(block) if block is not None else 0
            if loaded not in (count, count + lines_3d.get(layout, 0)):
                findings.fail(f"{path}: {layout} holds {count} entities, the reader loaded {loaded}")
    return findings


# --- comparison with the CAD program's own export ---------------------------------------------

def values_match(ours, theirs):
    if isinstance(ours, (int, float)) and isinstance(theirs, (int, float)):
        return math.isclose(ours, theirs, rel_tol=TOLERANCE, abs_tol=TOLERANCE)
    if hasattr(ours, "__len__") and hasattr(theirs, "__len__") and not isinstance(ours, str):
        return len(ours) == len(theirs) and all(values_match(a, b) for a, b in zip(ours, theirs))
    return ours == theirs


def attributes(entity):
    """The entity's values by name; raw tags for a kind that ezdxf does not know (3DLINE)."""
    if isinstance(entity, DXFTagStorage):
        return {f"group {tag.code}": tag.value for tag in entity.xtags.noclass if tag.code not in (5, 330)}
    return {key: value for key, value in entity.dxfattribs().items() if key not in NOT_COMPARED}


def is_anonymous(name):
    return isinstance(name, str) and name.startswith("*")


def compare_entity(where, ours, theirs, findings):
    kind = ours.dxftype()
    ours_values, theirs_values = attributes(ours), attributes(theirs)
    for key in sorted(set(ours_values) | set(theirs_values)):
        default = ours.dxf.get_default(key) if not isinstance(ours, DXFTagStorage) else None
        a, b = ours_values.get(key, default), theirs_values.get(key, default)
        if values_match(a, b):
            continue
        known = next((why for k, attribute, matches, why in DELIBERATE
                      if (k, attribute) == (kind, key) and matches(a, b)), None)
        if known:
            findings.note(f"{where} {kind} {key}: ours {a!r}, theirs {b!r}: {known}")
        else:
            findings.fail(f"{where} {kind} {key}: ours {a!r}, theirs {b!r}")


def compare_sequence(where, ours, theirs, findings):
    ours, theirs = list(ours), list(theirs)
    ours_types = [describe(e) for e in ours]
    theirs_types = [describe(e) for e in theirs]
    if ours_types != theirs_types:
        findings.fail(f"{where}: ours holds {','.join(ours_types)}, theirs {','.join(theirs_types)}")
        return
    for index, (a, b) in enumerate(zip(ours, theirs)):
        compare_entity(f"{where} #{index}", a, b, findings)
        if a.dxftype() == "POLYLINE":
            compare_sequence(f"{where} #{index} vertices", a.vertices, b.vertices, findings)
        elif a.dxftype() == "INSERT":
            compare_sequence(f"{where} #{index} attributes", a.attribs, b.attribs, findings)


def run_compare(arguments):
    findings = Findings()
    ours, theirs = load(arguments[0], findings), load(arguments[1], findings)
    if ours is None or theirs is None:
        return findings
    compare_sequence("modelspace", ours.modelspace(), theirs.modelspace(), findings)
    their_blocks = {block.name: block for block in theirs.blocks}
    for block in ours.blocks:
        if block.name in ("*Model_Space", "*Paper_Space"):
            continue
        if block.name in their_blocks:
            compare_sequence(f"block {block.name}", block, their_blocks[block.name], findings)
        elif is_anonymous(block.name):
            findings.note(f"anonymous block {block.name} has no namesake in theirs")
        else:
            findings.fail(f"block {block.name} is missing in theirs")
    return findings


def main(arguments):
    if len(arguments) >= 2 and arguments[0] == "check":
        findings = run_check(arguments[1:])
    elif len(arguments) >= 2 and arguments[0] == "recover":
        findings = run_recover(arguments[1:])
    elif len(arguments) == 3 and arguments[0] == "compare":
        findings = run_compare(arguments[1:])
    else:
        print(__doc__)
        return 2
    print("passed" if not findings.failures else f"{len(findings.failures)} failure(s)")
    return 1 if findings.failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
