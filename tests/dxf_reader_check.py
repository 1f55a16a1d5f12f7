"""Loads DXF files that Morvane wrote with ezdxf, a DXF reader written elsewhere.

  dxf_reader_check.py check FILE [--entities TYPES] [--block NAME=TYPES]...
      Loads FILE with ezdxf.readfile and checks that no VERTEX, SEQEND or ATTRIB stands
      outside its POLYLINE or INSERT in any layout, that the modelspace (and each named
      block) holds TYPES in order, and that doc.audit() finds nothing the file causes.
      TYPES is a comma-separated list; "POLYLINE:3" is a polyline of 3 vertices, "INSERT:1"
      an insert followed by 1 attribute.
  dxf_reader_check.py compare OURS THEIRS
      Compares the entities of OURS with those of THEIRS (the DXF that the CAD program itself
      exported from the same drawing): types, counts and values, numbers to 1e-6, except for
      the differences that Morvane's DXF has by design (DELIBERATE below).

Prints what it finds. Exit code 0: passed; 1: failed; 77: ezdxf is not installed.
"""

import logging
import math
import sys

try:
    import ezdxf
    from ezdxf.entities import DXFTagStorage
except ImportError:
    print("ezdxf is not installed")
    sys.exit(77)

# Entities that a DXF reader must find inside their POLYLINE or INSERT, never on their own.
SUB_ENTITIES = {"VERTEX", "SEQEND", "ATTRIB"}

# Audit findings that the DXF level itself explains: (text in the message, reason).
EXPLAINED_FINDINGS = [
    ("invalid DXF entity 3DLINE",
     "3DLINE belongs to the DXF of the 2.6x and Release 9 levels; ezdxf reads DXF R12 and "
     "later, where a 3D line is a LINE"),
]

# What our DXF writes differently from the CAD program's own export, by kind: attributes not
# compared, with the reason.
DELIBERATE = {
    "SHAPE": ({"name"}, "every shape is written under the name dip14, whatever its number"),
    "3DLINE": ({"elevation", "thickness"}, "3D lines write no elevation or thickness"),
    "3DFACE": ({"elevation", "thickness"}, "3D faces write no elevation or thickness"),
}
# Block names compared only when neither side's is anonymous: anonymous names carry one running
# number over all anonymous blocks of the drawing, from 0.
BLOCK_NAME_ATTRIBUTES = {("DIMENSION", "geometry"), ("INSERT", "name")}
NOT_COMPARED = {"handle", "owner"}
TOLERANCE = 1e-6


class Findings:
    def __init__(self):
        self.failures = []

    def fail(self, text):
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


def check_audit(doc, findings):
    auditor = doc.audit()
    for kind, entries in (("error", auditor.errors), ("fix", auditor.fixes)):
        for entry in entries:
            reason = next((why for text, why in EXPLAINED_FINDINGS if text in entry.message), None)
            if reason:
                findings.note(f"audit {kind} {entry.code}: {entry.message} (not ours: {reason})")
            else:
                findings.fail(f"audit {kind} {entry.code}: {entry.message}")


def parse_types(text):
    return [t for t in text.split(",") if t]


def run_check(arguments):
    path, rest = arguments[0], arguments[1:]
    expected_entities, expected_blocks = None, {}
    while rest:
        option, value, rest = rest[0], rest[1], rest[2:]
        if option == "--entities":
            expected_entities = parse_types(value)
        elif option == "--block":
            name, types = value.split("=", 1)
            expected_blocks[name] = parse_types(types)
        else:
            raise SystemExit(f"unknown option {option}")
    findings = Findings()
    doc = load(path, findings)
    if doc is not None:
        check_layouts(doc, expected_entities, expected_blocks, findings)
        check_audit(doc, findings)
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
    skipped, _ = DELIBERATE.get(kind, (set(), ""))
    ours_values, theirs_values = attributes(ours), attributes(theirs)
    for key in sorted(set(ours_values) | set(theirs_values)):
        if key in skipped:
            continue
        if (kind, key) in BLOCK_NAME_ATTRIBUTES and (is_anonymous(ours_values.get(key))
                                                     or is_anonymous(theirs_values.get(key))):
            continue
        default = ours.dxf.get_default(key) if not isinstance(ours, DXFTagStorage) else None
        a, b = ours_values.get(key, default), theirs_values.get(key, default)
        if not values_match(a, b):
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
    for kind, (keys, reason) in DELIBERATE.items():
        findings.note(f"{kind}: {', '.join(sorted(keys))} not compared: {reason}")
    findings.note("anonymous block names (DIMENSION geometry, INSERT name) not compared")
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
    elif len(arguments) == 3 and arguments[0] == "compare":
        findings = run_compare(arguments[1:])
    else:
        print(__doc__)
        return 2
    print("passed" if not findings.failures else f"{len(findings.failures)} failure(s)")
    return 1 if findings.failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
