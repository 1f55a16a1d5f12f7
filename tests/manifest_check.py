"""Checks a manifest of morvane-convert against the files it names, with Python's own json,
hashlib and sqlite3 modules and a DXF pair reader written here.

  manifest_check.py BASE MANIFEST [CATALOG]

BASE is the folder in which the run was made, from which the DXF files' paths lead.

Every line must parse as a JSON object, end with a line end, and be a drawing line but the last,
which is the summary; the summary's counts must agree with the lines. For each drawing with a
DXF file: the file's size and SHA-256 must be those of its bytes on disk, and its entities by
kind (group 0 of the ENTITIES section) those of the line. With CATALOG: the catalogue must hold
one row of drawings for each SHA-256 of the manifest, its outcome, and as many texts, layer names
and block names of each as the manifest's line.

Prints what differs. Exit code 0: passed; 1: failed.
"""

import collections
import hashlib
import json
import os
import sqlite3
import sys


def dxf_entities(data):
    """The ENTITIES section's entities by kind, from the group code and value pairs."""
    lines = data.decode("latin-1").replace("\r\n", "\n").split("\n")
    pairs = [(lines[i].strip(), lines[i + 1]) for i in range(0, len(lines) - 1, 2)]
    counts, section, after_section = collections.Counter(), None, False
    for code, value in pairs:
        if code == "0" and value == "SECTION":
            after_section = True
        elif code == "2" and after_section:
            section, after_section = value, False
        elif code == "0" and value == "ENDSEC":
            section = None
        elif code == "0" and section == "ENTITIES":
            counts[value] += 1
    return dict(counts)


def check(manifest_path, catalog_path):
    problems = []
    raw = open(manifest_path, "rb").read()
    if not raw.endswith(b"\n"):
        problems.append("the manifest does not end with a line end")
    records = [json.loads(line) for line in raw.split(b"\n") if line]
    drawings, summary = records[:-1], records[-1]
    if summary.get("record") != "summary":
        problems.append("the last line is no summary")
    if any(r.get("record") != "drawing" for r in drawings):
        problems.append("a line before the summary is no drawing line")
    outcomes = collections.Counter(r["outcome"] for r in drawings)
    if summary.get("drawings") != len(drawings):
        problems.append(f"the summary counts {summary.get('drawings')} drawings, the manifest {len(drawings)}")
    for outcome in ("translated", "translated_with_warnings", "failed", "refused", "skipped", "interrupted"):
        if summary.get(outcome) != outcomes[outcome]:
            problems.append(f"the summary counts {summary.get(outcome)} {outcome}, the lines {outcomes[outcome]}")
    for record in drawings:
        dxf = record["dxf"]
        if dxf is None:
            continue
        data = open(dxf["path"], "rb").read()
        if dxf["size"] != len(data) or dxf["sha256"] != hashlib.sha256(data).hexdigest():
            problems.append(f"{dxf['path']}: its size or SHA-256 is not the manifest's")
        if dxf_entities(data) != record["entities"]:
            problems.append(f"{dxf['path']}: entities {dxf_entities(data)}, the manifest {record['entities']}")
    if catalog_path:
        database = sqlite3.connect(catalog_path)
        for record in drawings:
            if record["sha256"] is None:
                continue
            row = database.execute("SELECT outcome FROM drawings WHERE sha256 = ?", (record["sha256"],)).fetchone()
            if row is None or row[0] != record["outcome"]:
                problems.append(f"{record['path']}: the catalogue's row {row}, the manifest's outcome {record['outcome']}")
                continue
            expectations = [("LAYER", len(record["layer_names"] or []))]
            if "texts" in record:  # a manifest of --texts
                expectations += [("BLOCK", len(record["block_names"] or [])),
                                 ("TEXT', 'ATTRIB', 'ATTDEF", len(record["texts"] or []))]
            for kind, expected in expectations:
                held = database.execute(f"SELECT count(*) FROM texts WHERE sha256 = ? AND kind IN ('{kind}')",
                                        (record["sha256"],)).fetchone()[0]
                if held != expected:
                    problems.append(f"{record['path']}: {held} catalogue texts of {kind}, the manifest {expected}")
        shas = {r["sha256"] for r in drawings if r["sha256"] is not None}
        rows = database.execute("SELECT count(*) FROM drawings").fetchone()[0]
        if rows != len(shas):
            problems.append(f"the catalogue holds {rows} drawings, the manifest {len(shas)} SHA-256s")
    return problems


def main(arguments):
    manifest, catalog = os.path.abspath(arguments[1]), arguments[2] if len(arguments) > 2 else None
    if catalog:
        catalog = os.path.abspath(catalog)
    os.chdir(arguments[0])
    problems = check(manifest, catalog)
    for problem in problems[:20]:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
