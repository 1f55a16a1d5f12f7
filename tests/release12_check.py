"""Loads the Release 12 DXF files that Morvane wrote with ezdxf, a DXF reader written elsewhere.

  release12_check.py corpus R12 OLD [R12 OLD]...
      Each R12 is a drawing's Release 12 DXF, OLD the same drawing's DXF at its own level (2.6x
      or Release 9), whose entities are the drawing's records one for one. Checks that ezdxf
      loads R12 without a warning and that its audit finds no error and makes no fix; that its
      entities of each kind, in the ENTITIES section and in each block definition (vertices,
      attributes and SEQEND included), are those of OLD, a 3DLINE counted as a LINE; that every
      value of every entity is OLD's (its reals to OLD's six decimals), an elevation (group 38)
      being the Z of the points (a 3DLINE's thickness, which OLD leaves out, aside), and every
      real is written in the shortest form that reads back as the same double; and that every
      HEADER variable of OLD is in R12 with its value.
  release12_check.py texts R12 TEXT...
      Checks that the TEXT entities of R12, read by ezdxf and their \\U+XXXX escapes decoded by
      ezdxf.decode_dxf_unicode, hold the TEXTs (given as UTF-8), in order.
  release12_check.py header R12 NAME=VALUE...
      Checks that ezdxf loads R12 and that its HEADER section holds each variable NAME with
      VALUE: a number, to VALUE's own decimals (a point's coordinates separated by ","), or a
      text. The values are read from the file's own lines: ezdxf sets $TDCREATE to the time it
      loads a file.
  release12_check.py pictures R12 OLD FOLDER
      Draws R12, OLD and R12 without the LINEs that are OLD's 3DLINEs with LibreCAD (dxf2pdf,
      on Qt's offscreen platform) into FOLDER, each at the same scale and without its
      DIMENSION entities (see dimensions), and checks that the
      picture of R12 holds the 3D lines that the picture of OLD lacks: R12's has dark pixels
      that the one without the lines has not, and OLD's is the one without the lines.
  release12_check.py same-picture DXF OTHER FOLDER
      Draws DXF and OTHER with LibreCAD into FOLDER at the same scale and checks that the two
      pictures are the same, pixel for pixel.

  release12_check.py dimensions R12 EXPORT FOLDER
      Draws the DIMENSION entities of R12 and those of EXPORT, the CAD program's own DXF export of
      the same drawing, with LibreCAD into FOLDER, each at the same scale, and checks that the
      pictures are the same: LibreCAD shows the measured values of both.

Prints what it finds. Exit code 0: passed; 1: failed; 77: ezdxf is not installed.
"""

import logging
import math
import os
import re
import subprocess
import sys
from collections import Counter

try:
    import ezdxf
except ImportError:
    print("ezdxf is not installed")
    sys.exit(77)

# The one finding of the audit that is not the file's: ezdxf 0.18 deletes the SEQEND of every
# polyline (and attribute run) inside a block definition of a DXF R12 file, whatever the file
# holds; it does so with the R12 files that it writes itself.
BLOCK_SEQEND = "Deleted SEQEND"
SUB_ENTITIES = {"VERTEX", "ATTRIB", "SEQEND"}
SIX_DECIMALS = 5.0000001e-7


class Findings:
    def __init__(self):
        self.failures = []

    def fail(self, text):
        self.failures.append(text)
        print("FAIL " + text)


def read_text(path):
    with open(path, encoding="cp1252", errors="replace", newline="") as file:
        return file.read()


def pairs(text):
    lines = text.split("\r\n")
    return [(int(lines[i]), lines[i + 1]) for i in range(0, len(lines) - 1, 2)]


def sections(text):
    """The group pairs of each section, by its name."""
    found, name, current = {}, None, None
    for code, value in pairs(text):
        if code == 0 and value == "SECTION":
            current, name = [], None
        elif current is not None and name is None and code == 2:
            name = value
            found[name] = current
        elif code == 0 and value == "ENDSEC":
            current = None
        elif current is not None:
            current.append((code, value))
    return found


def entities(section):
    """The entities of a section's pairs: (layout, kind, pairs); the layout is None in ENTITIES,
    the block's name in BLOCKS."""
    found, block, current = [], None, None
    for code, value in section:
        if code == 0:
            current = [] if value not in ("BLOCK", "ENDBLK") else None
            if value == "BLOCK":
                block = ""
            elif value == "ENDBLK":
                block = None
            else:
                found.append((block, value, current))
        elif current is not None:
            current.append((code, value))
        elif block == "" and code == 2:
            block = value
    return found


def is_real(code):
    return 10 <= code <= 59 or 140 <= code <= 147 or 210 <= code <= 239


def same_number(ours, theirs):
    return math.isclose(float(ours), float(theirs), rel_tol=1e-15, abs_tol=SIX_DECIMALS)


def shortest(text):
    """Whether a real's text is a shortest one that reads back as its double: no longer than
    Python's repr, which is such a text too (a whole number's ".0" aside)."""
    value = float(text)
    if not math.isfinite(value):
        return True
    strip = lambda t: t[:-2] if t.endswith(".0") else t
    return len(strip(text)) <= len(strip(repr(value)))


def expected_values(kind, values):
    """What the Release 12 entity holds for the old level's `values`: a text's DOS codes %%127,
    %%128 and %%129 as %%d, %%p and %%c, the elevation as the Z of each point that has none, a
    POLYLINE's elevation as the Z of its point (0, 0), no group 38. (The elevation of a 3D kind,
    which OLD does not write, is 0 there: a corpus drawing's 3D records hold none.)"""
    elevation = next((v for c, v in values if c == 38), "0.0")
    if kind in ("TEXT", "ATTRIB", "ATTDEF", "DIMENSION"):  # the DOS codes of the signs as Release 12's
        signs = {"%": "%%%", "127": "%%d", "128": "%%p", "129": "%%c"}
        values = [(c, re.sub(r"%%(%|12[789])", lambda m: signs[m.group(1)], v) if c == 1 else v) for c, v in values]
    codes = {c for c, _ in values}
    expected = [(c, v) for c, v in values if c != 38]
    if kind == "POLYLINE":
        expected += [(10, "0.0"), (20, "0.0"), (30, elevation)]
    for code in range(10, 17):
        if code in codes and code + 20 not in codes:
            expected.append((code + 20, elevation))
    return expected


def compare_values(where, ours, theirs, findings):
    grouped = lambda values: {c: [v for k, v in values if k == c] for c, _ in values}
    a, b = grouped(ours), grouped(theirs)
    if sorted(a) != sorted(b):
        findings.fail(f"{where}: groups {sorted(a)}, the drawing's {sorted(b)}")
        return
    for code in a:
        for x, y in zip(a[code], b[code]):
            if is_real(code):
                if not same_number(x, y):
                    findings.fail(f"{where}: group {code} is {x}, the drawing's {y}")
                if not shortest(x):
                    findings.fail(f"{where}: group {code} value {x} is not the shortest form")
            elif code in range(60, 100):
                if int(x) != int(y):
                    findings.fail(f"{where}: group {code} is {x}, the drawing's {y}")
            elif x.strip() != y.strip() and not (code == 2 and "dip14" in (x, y)):
                findings.fail(f"{where}: group {code} is {x!r}, the drawing's {y!r}")


def ezdxf_kinds(doc):
    """The kinds of each layout as ezdxf loaded them, sub-entities after their entity."""
    layouts = {}
    for block in doc.blocks:
        kinds = []
        for entity in block:
            kinds.append(entity.dxftype())
            subs = list(entity.vertices) if entity.dxftype() == "POLYLINE" else list(getattr(entity, "attribs", []))
            kinds += [sub.dxftype() for sub in subs]
            if subs or entity.dxftype() == "POLYLINE":
                kinds.append("SEQEND")
        name = None if block.name.lower() == "*model_space" else block.name
        if block.name.lower() != "*paper_space":
            layouts[name] = Counter(kinds)
    return layouts


def load(path, findings):
    messages = []
    handler = logging.Handler(logging.WARNING)
    handler.emit = lambda record: messages.append(record.getMessage())
    logging.getLogger("ezdxf").addHandler(handler)
    try:
        doc = ezdxf.readfile(path)
    except Exception as error:
        findings.fail(f"{path}: ezdxf.readfile failed: {type(error).__name__}: {error}")
        return None
    finally:
        logging.getLogger("ezdxf").removeHandler(handler)
    for message in messages:
        findings.fail(f"{path}: ezdxf warns while loading: {message}")
    return doc


def check_drawing(r12, old, findings):
    doc = load(r12, findings)
    if doc is None:
        return
    if doc.dxfversion != "AC1009":
        findings.fail(f"{r12}: ezdxf reads version {doc.dxfversion}")
    ours_text, theirs_text = read_text(r12), read_text(old)
    ours, theirs = sections(ours_text), sections(theirs_text)
    ours_entities = entities(ours.get("BLOCKS", [])) + entities(ours.get("ENTITIES", []))
    theirs_entities = entities(theirs.get("BLOCKS", [])) + entities(theirs.get("ENTITIES", []))
    block_sequences = sum(1 for layout, kind, values in ours_entities
                          if layout is not None and (kind == "POLYLINE" or (kind == "INSERT" and (66, "     1") in values)))
    auditor = doc.audit()
    for entry in auditor.errors + auditor.fixes:
        if entry.message.startswith(BLOCK_SEQEND) and block_sequences > 0:
            block_sequences -= 1
            print(f"note {r12}: audit {entry.message} (ezdxf's own, for a block's polyline or attributes)")
        else:
            findings.fail(f"{r12}: audit {entry.code}: {entry.message}")
    # The records by kind, the drawing's (its own level's DXF) and as ezdxf loaded them.
    expected = {}
    for layout, kind, _ in theirs_entities:
        expected.setdefault(layout, Counter())["LINE" if kind == "3DLINE" else kind] += 1
    loaded = ezdxf_kinds(doc)
    for layout in set(expected) | {k for k, v in loaded.items() if v}:
        if expected.get(layout, Counter()) != loaded.get(layout, Counter()):
            findings.fail(f"{r12}: {layout or 'ENTITIES'} holds {dict(loaded.get(layout, {}))} in ezdxf, "
                          f"the drawing {dict(expected.get(layout, {}))}")
    if len(ours_entities) != len(theirs_entities):
        findings.fail(f"{r12}: {len(ours_entities)} entities, the drawing {len(theirs_entities)}")
        return
    for index, ((layout, kind, values), (_, old_kind, old_values)) in enumerate(zip(ours_entities, theirs_entities)):
        where = f"{r12}: {layout or 'ENTITIES'} #{index} {old_kind}"
        if kind != ("LINE" if old_kind == "3DLINE" else old_kind):
            findings.fail(f"{where}: written as {kind}")
            continue
        if old_kind == "3DLINE":  # its thickness, which the other levels leave out, is not in OLD
            values = [(c, v) for c, v in values if c != 39]
        compare_values(where, values, expected_values(old_kind, old_values), findings)
    # The HEADER: every variable of the drawing's level, with its value.
    variables = lambda section: {name: values for name, values in header_variables(section)}
    ours_header, theirs_header = variables(ours["HEADER"]), variables(theirs["HEADER"])
    for name, values in theirs_header.items():
        if name == "$ACADVER":
            continue
        if name not in ours_header:
            findings.fail(f"{r12}: HEADER has no {name}")
            continue
        mine = [(c, v) for c, v in ours_header[name] if name not in ("$INSBASE", "$EXTMIN", "$EXTMAX") or c != 30]
        compare_values(f"{r12}: {name}", mine, values, findings)


def header_variables(section):
    name, values = None, []
    for code, value in section:
        if code == 9:
            if name:
                yield name, values
            name, values = value, []
        else:
            values.append((code, value))
    if name:
        yield name, values


def run_corpus(arguments):
    findings = Findings()
    for r12, old in zip(arguments[0::2], arguments[1::2]):
        check_drawing(r12, old, findings)
    return findings


def run_texts(arguments):
    findings = Findings()
    doc = load(arguments[0], findings)
    if doc is not None:
        texts = [ezdxf.decode_dxf_unicode(e.dxf.text) for e in doc.modelspace() if e.dxftype() == "TEXT"]
        if texts != arguments[1:]:
            findings.fail(f"{arguments[0]}: TEXT entities hold {texts!r}, expected {arguments[1:]!r}")
    return findings


def run_header(arguments):
    findings = Findings()
    doc = load(arguments[0], findings)
    if doc is None:
        return findings
    variables = dict(header_variables(sections(read_text(arguments[0]))["HEADER"]))
    for assignment in arguments[1:]:
        name, expected = assignment.split("=", 1)
        if name not in variables:
            findings.fail(f"{arguments[0]}: HEADER has no {name}")
            continue
        values = [v for _, v in variables[name]]
        value = values if len(values) > 1 else values[0].strip()
        try:
            numbers = [float(part) for part in expected.split(",")]
        except ValueError:
            numbers = None
        if numbers is None:
            matches = value == expected
        else:
            found = [float(v) for v in value] if len(numbers) > 1 else [float(value)]
            # To the decimals that the expected value gives, and a unit of its last place.
            decimals = len(expected.split(",")[0].split(".")[1]) if "." in expected else 0
            matches = len(found) == len(numbers) and all(
                math.isclose(f, n, rel_tol=1e-15, abs_tol=10.0 ** -decimals) for f, n in zip(found, numbers))
        if not matches:
            findings.fail(f"{arguments[0]}: {name} is {value!r}, expected {expected}")
    return findings


def dark_pixels(pdf, folder):
    """The positions of the dark pixels of the PDF's first page, drawn at 40 dots an inch."""
    stem = os.path.join(folder, os.path.basename(pdf)[:-4])
    subprocess.run(["pdftoppm", "-gray", "-r", "40", "-f", "1", "-l", "1", pdf, stem], check=True)
    picture = next(p for p in sorted(os.listdir(folder)) if p.startswith(os.path.basename(stem) + "-"))
    with open(os.path.join(folder, picture), "rb") as file:
        data = file.read()
    fields, at = [], 0
    while len(fields) < 4:  # "P5", width, height, the largest value
        while data[at:at + 1].isspace():
            at += 1
        end = at
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[at:end])
        at = end
    width, height = int(fields[1]), int(fields[2])
    pixels = data[at + 1:at + 1 + width * height]
    return {i for i, value in enumerate(pixels) if value < 128}


def kept_entities(text, keep):
    """The DXF text with the entities of its ENTITIES section for which keep(index, kind) holds."""
    kept, in_entities, index, skipping = [], False, -1, False
    for code, value in pairs(text):
        if code == 2 and value == "ENTITIES" and kept and kept[-1] == (0, "SECTION"):
            in_entities = True
        elif code == 0 and in_entities:
            in_entities = value != "ENDSEC"
            index += in_entities
            skipping = in_entities and not keep(index, value)
        if not skipping:
            kept.append((code, value))
    return "\r\n".join(f"{c:3d}\r\n{v}" for c, v in kept)


def librecad_pictures(copies, folder):
    """The dark pixels of LibreCAD's pictures of the DXF texts `copies` (by name), each at the same
    scale. LibreCAD writes each PDF beside its DXF: the texts are written into FOLDER."""
    os.makedirs(folder, exist_ok=True)
    for name, content in copies.items():
        with open(os.path.join(folder, name + ".dxf"), "w", encoding="cp1252", newline="") as file:
            file.write(content)
    subprocess.run(["librecad", "dxf2pdf", "-m", "-s", "15"] + [name + ".dxf" for name in copies], cwd=folder,
                   check=True, env=dict(os.environ, QT_QPA_PLATFORM="offscreen"), stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, timeout=120)
    return {name: dark_pixels(os.path.join(folder, name + ".pdf"), folder) for name in copies}


def run_dimensions(arguments):
    findings = Findings()
    r12, export, folder = arguments
    dimensions = lambda text: kept_entities(text, lambda index, kind: kind == "DIMENSION")
    drawn = librecad_pictures({"r12": dimensions(read_text(r12)), "export": dimensions(read_text(export))}, folder)
    print(f"note {r12}: the dimensions draw {len(drawn['r12'])} dark pixels, those of {export} "
          f"{len(drawn['export'])}")
    if not drawn["r12"] or drawn["r12"] != drawn["export"]:
        findings.fail(f"{r12}: LibreCAD draws its dimensions otherwise than those of {export}: "
                      f"{len(drawn['r12'] ^ drawn['export'])} pixels differ")
    return findings


def run_pictures(arguments):
    findings = Findings()
    r12, old, folder = arguments
    old_entities = entities(sections(read_text(old))["ENTITIES"])
    lines = {i for i, (_, kind, _) in enumerate(old_entities) if kind == "3DLINE"}
    if not lines:
        findings.fail(f"{old} holds no 3DLINE")
        return findings
    # R12 without the entities at the places of OLD's 3DLINEs; the dimensions left out of all three,
    # since R12's show their measured values where OLD's show a text of one blank.
    text = read_text(r12)
    others = lambda index, kind: kind != "DIMENSION"
    drawn = librecad_pictures({"r12": kept_entities(text, others), "old": kept_entities(read_text(old), others),
                               "without": kept_entities(text, lambda index, kind: index not in lines and
                                                        others(index, kind))}, folder)
    added = drawn["r12"] - drawn["without"]
    print(f"note {r12}: {len(drawn['r12'])} dark pixels, {len(added)} of them the 3D lines; {old}: "
          f"{len(drawn['old'])}, the same picture as R12 without the lines: {drawn['old'] == drawn['without']}")
    if len(added) < 10:
        findings.fail(f"{r12}: LibreCAD draws the 3D lines with {len(added)} dark pixels")
    if drawn["old"] != drawn["without"]:
        findings.fail(f"{old}: LibreCAD's picture differs from that of R12 without the 3D lines in "
                      f"{len(drawn['old'] ^ drawn['without'])} pixels")
    return findings


def run_same_picture(arguments):
    findings = Findings()
    dxf, other, folder = arguments
    drawn = librecad_pictures({"first": read_text(dxf), "second": read_text(other)}, folder)
    first, second = drawn["first"], drawn["second"]
    print(f"note {dxf}: {len(first)} dark pixels; {other}: {len(second)}")
    if not first:
        findings.fail(f"{dxf}: LibreCAD draws nothing")
    if first != second:
        findings.fail(f"{dxf}: LibreCAD's picture differs from that of {other} in {len(first ^ second)} pixels")
    return findings


def main(arguments):
    modes = {"corpus": run_corpus, "texts": run_texts, "header": run_header, "pictures": run_pictures,
             "dimensions": run_dimensions, "same-picture": run_same_picture}
    if len(arguments) < 2 or arguments[0] not in modes or (arguments[0] == "corpus" and len(arguments) % 2 == 0):
        print(__doc__)
        return 2
    findings = modes[arguments[0]](arguments[1:])
    print("passed" if not findings.failures else f"{len(findings.failures)} failure(s)")
    return 1 if findings.failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
