"""The Python module morvane against morvane-convert: every corpus drawing's bytes from its path
and from its bytes, on one thread and on eight side by side; ezdxf documents from memory with
the manifest's entity counts; the reports' fields; failures as exceptions.

    python_module_check.py PACKAGE_FOLDER MORVANE_CONVERT CORPUS SCRATCH
"""

import collections
import concurrent.futures
import pathlib
import subprocess
import sys

sys.path.insert(0, sys.argv[1])
import morvane  # noqa: E402

convert, corpus, scratch = sys.argv[2], pathlib.Path(sys.argv[3]), pathlib.Path(sys.argv[4])
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)


check("ezdxf" not in sys.modules, "import morvane imported ezdxf")

# The converter's DXF files of the corpus at Release 12 (none for a drawing that fails).
subprocess.run([convert, "-q", "-r", "-l", "12", "-o", str(scratch / "out"), str(corpus)], check=False)
drawings = sorted(path for path in corpus.rglob("*") if path.suffix.lower() == ".dwg")
check(len(drawings) > 100, f"only {len(drawings)} corpus drawings")
expected = {}
for drawing in drawings:
    dxf = (scratch / "out" / drawing.relative_to(corpus)).with_suffix(".dxf")
    expected[drawing] = dxf.read_bytes() if dxf.exists() else None


def translated(drawing, **options):
    try:
        return morvane.translate(drawing, **options)[0]
    except morvane.Error:
        return None


for drawing in drawings:
    check(translated(str(drawing)) == expected[drawing], f"{drawing}: not the converter's bytes")
    check(translated(drawing.read_bytes(), name=drawing.name) == expected[drawing], f"{drawing} as bytes")
with concurrent.futures.ThreadPoolExecutor(8) as pool:
    side_by_side = list(pool.map(translated, drawings))
check(side_by_side == [expected[drawing] for drawing in drawings], "eight threads gave other bytes than one")

# What ezdxf reads from memory holds the entities that the report counts: those of model space,
# with each POLYLINE's vertices and each INSERT's attributes and their SEQEND.
check("ezdxf" not in sys.modules, "translating imported ezdxf")
for drawing in drawings:
    if expected[drawing] is None:
        continue
    report = morvane.info(drawing)
    counts = collections.Counter()
    for entity in morvane.readfile(drawing).modelspace():
        counts[entity.dxftype()] += 1
        if entity.dxftype() == "POLYLINE":
            counts["VERTEX"] += len(entity.vertices)
            counts["SEQEND"] += 1
        elif entity.dxftype() == "INSERT" and len(entity.attribs):
            counts["ATTRIB"] += len(entity.attribs)
            counts["SEQEND"] += 1
    check(dict(counts) == report["entities"], f"{drawing}: ezdxf reads {dict(counts)}, the report {report['entities']}")

reference = corpus / "reference" / "r9_entities.dwg"
dxf, report = morvane.translate(reference, level="native")
check(dxf == subprocess.run([convert, "-l", "native", "-o", "-", str(reference)], capture_output=True).stdout,
      "level native: not the converter's bytes")
check((report["outcome"], report["release"], report["level_written"], report["path"]) ==
      ("translated", "Release 9", "Release 9", str(reference)), f"the report: {report}")
check(report["event"]["options"] == ["-l", "native", "--codepage", "437"], f"the options: {report['event']}")
dxf, report = morvane.translate(reference, codepage=866, dxf_codepage="ANSI_1251")
check(dxf == subprocess.run([convert, "--codepage", "866", "--dxf-codepage", "ANSI_1251", "-o", "-", str(reference)],
                            capture_output=True).stdout, "code pages 866 and ANSI_1251: not the converter's bytes")
check(report["event"]["options"][-2:] == ["--dxf-codepage", "ANSI_1251"], f"the options: {report['event']}")
info = morvane.info(str(reference))
check(info["dxf"] is None and info["level_written"] == "Release 12" and len(info["sha256"]) == 64, f"info: {info}")
missing = morvane.info(str(scratch / "missing.dwg"))
check((missing["outcome"], missing["reason"]) == ("failed", "it cannot be opened: No such file or directory"),
      f"a missing drawing: {missing}")

try:
    morvane.translate(reference.read_bytes()[:3000], name="CUT.DWG")
    check(False, "a cut drawing raised nothing")
except morvane.Error as error:
    check(error.report["outcome"] == "failed" and error.report["path"] == "CUT.DWG" and str(error) ==
          error.report["reason"], f"a cut drawing: {error.report}")
for options, message in [({"level": "13"}, "unknown level '13': the levels are 12, native (or auto), 2.6, 9 and 10"),
                         ({"codepage": 1255}, "unknown code page '1255': the code pages are 437, 737, 850, 852, "
                                              "857, 860, 863, 865, 866 and 1250 to 1254")]:
    try:
        morvane.translate(reference, **options)
        check(False, f"{options} raised nothing")
    except ValueError as error:
        check(str(error) == message, f"{options}: {error}")

for failure in failures:
    print(failure)
print(f"python module: {len(failures)} failure(s)")
sys.exit(1 if failures else 0)
