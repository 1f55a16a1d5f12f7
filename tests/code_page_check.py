"""Reads the texts of a Release 12 DXF file that Morvane wrote with readers written elsewhere.

  code_page_check.py readers DXF FOLDER TEXT...
      Checks that the TEXT entities of DXF hold the TEXTs (given as UTF-8), in order, as ezdxf's
      plain readfile and GDAL's Python bindings (OGR) read them, each in the code page that the
      file's $DWGCODEPAGE names; and that LibreCAD (dxf2pdf, on Qt's offscreen platform, into
      FOLDER) draws DXF as it draws the same file with every character above ASCII of the TEXTs
      written as a \\U+XXXX escape, and not as it draws the file's bytes read as Windows-1252.

  code_page_check.py names DXF FOLDER COUNT
      Checks that ezdxf's plain readfile and GDAL load DXF, whose names and texts hold control
      bytes, and find COUNT layers besides layer 0 (and ezdxf's own Defpoints), each name distinct, with one TEXT each, and
      that LibreCAD (dxf2pdf, into FOLDER) draws it.

Prints what it finds. Exit code 0: passed; 1: failed; 77: ezdxf or GDAL's bindings are missing.
"""

import os
import shutil
import subprocess
import sys

try:
    import ezdxf
    from osgeo import ogr
except ImportError as missing:
    print(f"not installed: {missing}")
    sys.exit(77)

from release12_check import dark_pixels

ogr.UseExceptions()


def read_pairs(path):
    with open(path, "rb") as file:
        lines = file.read().split(b"\r\n")
    return [[int(lines[i]), lines[i + 1]] for i in range(0, len(lines) - 1, 2)]


def code_page(pairs):
    for i, (code, value) in enumerate(pairs):
        if code == 9 and value == b"$DWGCODEPAGE":
            return "cp" + pairs[i + 1][1].decode("ascii").split("_")[1]
    return "cp1252"


def write_pairs(path, pairs):
    with open(path, "wb") as file:
        file.write(b"".join(b"%3d\r\n%s\r\n" % (code, value) for code, value in pairs))


def run_readers(arguments):
    failures = []
    path, folder, expected = arguments[0], arguments[1], arguments[2:]
    doc = ezdxf.readfile(path)
    found = [e.dxf.text for e in doc.modelspace() if e.dxftype() == "TEXT"]
    if found != expected:
        failures.append(f"ezdxf.readfile: TEXT entities hold {found!r}, expected {expected!r}")
    source = ogr.Open(path)  # kept while its layer is read
    found = [feature.GetField("Text") for feature in source.GetLayer(0) if feature.GetField("Text") is not None]
    if found != expected:
        failures.append(f"GDAL: TEXT entities hold {found!r}, expected {expected!r}")
    # LibreCAD writes each PDF beside its DXF: the file and its two variants are written into FOLDER.
    os.makedirs(folder, exist_ok=True)
    pairs = read_pairs(path)
    page = code_page(pairs)
    escaped, as1252 = [list(p) for p in pairs], [list(p) for p in pairs]
    for pair, as_ansi in zip(escaped, as1252):
        if pair[0] == 3 and pair[1].startswith(b"ANSI_"):
            pair[1] = as_ansi[1] = b"ANSI_1252"
        elif pair[0] == 1:
            text = pair[1].decode(page)
            pair[1] = "".join(c if ord(c) < 128 else "\\U+%04X" % ord(c) for c in text).encode("ascii")
    shutil.copy(path, os.path.join(folder, "dxf.dxf"))
    write_pairs(os.path.join(folder, "escaped.dxf"), escaped)
    write_pairs(os.path.join(folder, "as1252.dxf"), as1252)
    names = ["dxf", "escaped", "as1252"]
    subprocess.run(["librecad", "dxf2pdf", "-s", "15"] + [n + ".dxf" for n in names], cwd=folder, check=True,
                   env=dict(os.environ, QT_QPA_PLATFORM="offscreen"), stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, timeout=120)
    drawn = {n: dark_pixels(os.path.join(folder, n + ".pdf"), folder) for n in names}
    if not drawn["dxf"]:
        failures.append("LibreCAD draws nothing")
    if drawn["dxf"] != drawn["escaped"]:
        failures.append(f"LibreCAD draws the texts otherwise than the escaped characters: "
                        f"{len(drawn['dxf'] ^ drawn['escaped'])} pixels differ")
    if page != "cp1252" and drawn["dxf"] == drawn["as1252"]:
        failures.append("LibreCAD draws the texts as it draws their bytes read as Windows-1252")
    for failure in failures:
        print(f"FAIL {path}: {failure}")
    return failures


def run_names(arguments):
    failures = []
    path, folder, count = arguments[0], arguments[1], int(arguments[2])
    try:
        doc = ezdxf.readfile(path)
        layers = [layer.dxf.name for layer in doc.layers if layer.dxf.name not in ("0", "Defpoints")]
        texts = [e.dxf.layer for e in doc.modelspace() if e.dxftype() == "TEXT"]
        if len(set(layers)) != count or len(layers) != count or sorted(texts) != sorted(layers):
            failures.append(f"ezdxf.readfile: layers {layers!r}, TEXTs on {texts!r}, expected {count} distinct")
    except Exception as error:
        failures.append(f"ezdxf.readfile failed: {type(error).__name__}: {error}")
    try:
        source = ogr.Open(path)  # kept while its layer is read
        found = [feature.GetField("Layer") for feature in source.GetLayer(0)]
        if len(set(found)) != count or len(found) != count:
            failures.append(f"GDAL: features on layers {found!r}, expected {count} distinct")
    except Exception as error:
        failures.append(f"GDAL failed: {type(error).__name__}: {error}")
    os.makedirs(folder, exist_ok=True)
    shutil.copy(path, os.path.join(folder, "names.dxf"))
    subprocess.run(["librecad", "dxf2pdf", "-s", "15", "names.dxf"], cwd=folder, check=True,
                   env=dict(os.environ, QT_QPA_PLATFORM="offscreen"), stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, timeout=120)
    if not dark_pixels(os.path.join(folder, "names.pdf"), folder):
        failures.append("LibreCAD draws nothing")
    for failure in failures:
        print(f"FAIL {path}: {failure}")
    return failures


def main(arguments):
    modes = {"readers": run_readers, "names": run_names}
    if len(arguments) < 4 or arguments[0] not in modes:
        print(__doc__)
        return 2
    failures = modes[arguments[0]](arguments[1:])
    print("passed" if not failures else f"{len(failures)} failure(s)")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
