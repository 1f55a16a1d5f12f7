"""The GDAL driver MORVANE through GDAL's Python bindings, found through GDAL_DRIVER_PATH.

    gdal_driver_check.py corpus PLUGIN_FOLDER MORVANE_CONVERT CORPUS SCRATCH RELEASES
        every drawing of CORPUS and of RELEASES (the reference drawings of the other releases):
        `ogrinfo -al -so` of the drawing, opened by MORVANE, is that of its -l 12 DXF from
        morvane-convert, and a drawing that it does not translate fails to open with its
        reason; ogr2ogr -f GPKG of the reference drawings writes the DXF's features; the
        metadata, the open options and what the driver does not take; SCRATCH/WARNED.DWG,
        whose damage the translation passes over, opens with a warning
    gdal_driver_check.py cuts PLUGIN_FOLDER CORPUS
        every truncation of each reference drawing opens whole or fails with the report's
        reason, and a drawing that opens gives all its features
"""

import concurrent.futures
import hashlib
import json
import os
import pathlib
import subprocess
import sys

os.environ["GDAL_DRIVER_PATH"] = sys.argv[2]
from osgeo import gdal, ogr  # noqa: E402

gdal.UseExceptions()
gdal.PushErrorHandler("CPLQuietErrorHandler")  # the DXF driver's warnings on the drawings' shapes
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)


def opened(path, **options):
    """The dataset, or the error message of GDAL."""
    try:
        return gdal.OpenEx(str(path), gdal.OF_VECTOR, open_options=[f"{k}={v}" for k, v in options.items()])
    except RuntimeError as error:
        return str(error)


def features(dataset):
    """Every feature of every layer, as GDAL gives it: its layer, fields and geometry."""
    result = []
    for index in range(dataset.GetLayerCount()):
        layer = dataset.GetLayer(index)
        for feature in layer:
            geometry = feature.GetGeometryRef()
            result.append((layer.GetName(), json.dumps(feature.items(), sort_keys=True, default=str),
                           geometry.ExportToIsoWkt() if geometry else None))
    return result


def summary(path):
    """ogrinfo -al -so of `path` from its first layer on: what the driver and its metadata aside
    ogrinfo says of the layers and their features."""
    output = subprocess.run(["ogrinfo", "-ro", "-al", "-so", str(path)], capture_output=True, text=True,
                            env=os.environ).stdout
    return output[output.find("\nLayer name:"):]


def folder_checks(convert, folder, out, least):
    """Every drawing below `folder` (at least `least` of them) opened by MORVANE as its -l 12 DXF
    in `out`, or failing with its reason; the manifest's lines by path."""
    manifest = out.with_suffix(".jsonl")
    subprocess.run([convert, "-q", "-r", "-l", "12", "-o", str(out), "--manifest", str(manifest), str(folder)],
                   check=False)
    records = {line["path"]: line for line in map(json.loads, manifest.read_text().splitlines())
               if line["record"] == "drawing"}
    drawings = sorted(path for path in folder.rglob("*") if path.suffix.lower() == ".dwg")
    check(len(drawings) >= least and len(records) == len(drawings), f"{len(drawings)} drawings, {len(records)} lines")

    def compare(drawing):
        record = records[str(drawing)]
        dxf = (out / drawing.relative_to(folder)).with_suffix(".dxf")
        if record["outcome"] not in ("translated", "translated_with_warnings"):
            message = opened(drawing)
            expected = f"MORVANE: {record['outcome']} {drawing}: {record['reason']}"
            return None if message == expected else f"{drawing}: {message!r}, not {expected!r}"
        if gdal.IdentifyDriverEx(str(drawing)).ShortName != "MORVANE":
            return f"{drawing}: another driver claims it"
        ours, theirs = summary(drawing), summary(dxf)
        if not theirs or ours != theirs:
            return f"{drawing}: ogrinfo shows\n{ours}\nand of its DXF\n{theirs}"
        return None

    with concurrent.futures.ThreadPoolExecutor(8) as pool:
        for difference in pool.map(compare, drawings):
            check(difference is None, difference)
    return records


def corpus_checks(convert, corpus, scratch, releases):
    records = folder_checks(convert, corpus, scratch / "out", 100)
    # Releases 1.40, 2.10, 10, 11 and 12, which GDAL's own CAD driver claims but does not read.
    release_records = folder_checks(convert, releases, scratch / "releases", 6)
    check(all(line["outcome"] == "translated" for line in release_records.values()), "a reference drawing failed")

    reference = corpus / "reference"
    for name in ("r2.6_entities", "r2.6_dim", "r9_entities"):
        drawing, dxf = reference / f"{name}.dwg", scratch / "out" / "reference" / f"{name}.dxf"
        packages = []
        for source in (drawing, dxf):
            package = scratch / f"{source.name}.gpkg"
            subprocess.run(["ogr2ogr", "-f", "GPKG", str(package), str(source)], check=True, env=os.environ,
                           stderr=subprocess.DEVNULL)
            packages.append(features(opened(package)))
        check(packages[0] == packages[1] and packages[0], f"{name}: the GeoPackages differ")

    drawing = reference / "r9_entities.dwg"
    dataset = opened(drawing)
    facts = {key: dataset.GetMetadataItem(key) for key in ("release", "signature", "sha256", "level_written",
                                                             "outcome", "entity_records")}
    check(facts == {"release": "Release 9", "signature": "AC1004", "level_written": "Release 12",
                    "sha256": hashlib.sha256(drawing.read_bytes()).hexdigest(), "outcome": "translated",
                    "entity_records": str(records[str(drawing)]["entity_records"])}, f"the metadata: {facts}")
    check(json.loads(dataset.GetMetadataItem("entities")) == records[str(drawing)]["entities"], "the entities")
    check(dataset.GetDriver().ShortName == "MORVANE", "another driver opened the drawing")
    native = scratch / "native.dxf"
    subprocess.run([convert, "-q", "-l", "native", "-o", str(native), str(drawing)], check=True)
    dataset = opened(drawing, LEVEL="native")
    check(dataset.GetMetadataItem("level_written") == "Release 9" and features(dataset) == features(opened(native)),
          "LEVEL=native: not the features of the drawing's own level")
    options = json.loads(opened(drawing, CODEPAGE=866, DXF_CODEPAGE="ANSI_1251", SHAPES=f"{scratch}, {corpus}")
                         .GetMetadataItem("event"))
    check(options["options"] == ["-l", "12", "--codepage", "866", "--dxf-codepage", "ANSI_1251", "--shapes",
                                 str(scratch), "--shapes", str(corpus)], f"CODEPAGE, DXF_CODEPAGE and SHAPES: {options}")
    for options, message in [({"LEVEL": "13"}, "MORVANE: unknown level '13': the levels are 12, native (or auto), "
                                               "2.6, 9 and 10"),
                             ({"CODEPAGE": "999"}, "MORVANE: unknown code page '999': the code pages are 437, "
                                                   "737, 850, 852, 857, 860, 863, 865, 866 and 1250 to 1254")]:
        check(opened(drawing, **options) == message, f"{options}: {opened(drawing, **options)}")
    try:
        gdal.OpenEx(str(drawing), gdal.OF_VECTOR | gdal.OF_UPDATE)
        check(False, "a drawing opened for update")
    except RuntimeError as error:
        check("opened read-only" in str(error), f"update: {error}")
    release13 = scratch / "R13.DWG"
    release13.write_bytes(b"AC1012" + drawing.read_bytes()[6:])
    other = gdal.IdentifyDriverEx(str(release13))  # left to GDAL's other drivers
    check(other is None or other.ShortName != "MORVANE", "a Release 13 drawing was identified")

    # The bad record lies behind the block definitions' start (1043) and the 24-byte BLOCK record.
    warned, warnings = scratch / "WARNED.DWG", []
    gdal.PushErrorHandler(lambda kind, number, message: warnings.append((kind, message)))
    dataset = opened(warned)
    gdal.PopErrorHandler()
    check(not isinstance(dataset, str) and dataset.GetMetadataItem("outcome") == "translated_with_warnings" and
          warnings == [(gdal.CE_Warning, f"MORVANE: {warned}: translated with warnings: an entity record of the "
                                         f"unrecognised kind 5 ends its block definition at offset 1067")],
          f"a drawing translated with warnings: {warnings}")


def cut_checks(corpus):
    drawings = sorted((corpus / "reference").glob("*.dwg"))
    check(len(drawings) == 3, f"{len(drawings)} reference drawings")
    gdal.FileFromMemBuffer("/vsimem/cuts/short.dwg", drawings[0].read_bytes()[:100])
    check(opened("/vsimem/cuts/short.dwg") == "MORVANE: failed /vsimem/cuts/short.dwg: it is too short for a drawing: "
          "100 bytes, fewer than the 120 of its prologue", "a drawing shorter than its prologue")
    for drawing in drawings:
        whole = drawing.read_bytes()
        for size in range(6, len(whole)):
            path = f"/vsimem/cuts/{size}.dwg"
            gdal.FileFromMemBuffer(path, whole[:size])
            result = opened(path)
            if isinstance(result, str):
                check(result.startswith(f"MORVANE: failed {path}: "), f"{drawing} cut to {size}: {result}")
            else:
                features(result)
                result = None
            gdal.Unlink(path)


if sys.argv[1] == "corpus":
    corpus_checks(sys.argv[3], pathlib.Path(sys.argv[4]), pathlib.Path(sys.argv[5]), pathlib.Path(sys.argv[6]))
else:
    cut_checks(pathlib.Path(sys.argv[3]))
for failure in failures[:20]:
    print(failure)
print(f"GDAL driver: {len(failures)} failure(s)")
sys.exit(1 if failures else 0)
