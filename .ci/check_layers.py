"""Reads the include lines of src/ and fails when a folder includes one of a higher layer, or
when a source file has no header of its own name (FILE.cpp, FILE_posix.cpp or FILE_win.cpp beside FILE.h;
a program's main.cpp and the Python module's module.cpp excepted; the library's sources have theirs
in include/morvane/, the one header installed, which counts as the library's folder). The layers,
lowest first, as CONTRIBUTING.md lists them; folders on one line are side by side and include none
of each other."""

import pathlib
import re
import sys

LAYERS = [["base"], ["platform"], ["dxf", "dwg"], ["run"], ["entities"], ["sections"], ["translate"],
          ["archive"], ["pictures"], ["shell", "convert"], ["library"], ["python", "ogr"]]
RANK = {folder: rank for rank, folders in enumerate(LAYERS) for folder in folders}
FOLDER_OF = {"morvane": "library"}  # "morvane/morvane.h", the public header
INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z_]+)/[^"]+"', re.MULTILINE)

src = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "src")
PUBLIC = src.resolve().parent / "include" / "morvane"
faults = []
for path in sorted(src.rglob("*")):
    if path.suffix not in (".h", ".cpp"):
        continue
    folder = path.parent.name
    if folder not in RANK:
        faults.append(f"{path}: the folder {folder} is no layer")
        continue
    for included in INCLUDE.findall(path.read_text()):
        included = FOLDER_OF.get(included, included)
        if included != folder and RANK.get(included, len(LAYERS)) >= RANK[folder]:
            faults.append(f"{path}: includes {included}/, which is not below {folder}/")
    if path.suffix == ".cpp" and path.name not in ("main.cpp", "module.cpp"):
        header = path.with_name(path.stem.removesuffix("_posix").removesuffix("_win") + ".h")
        if folder == "library":
            header = PUBLIC / header.name
        if not header.exists():
            faults.append(f"{path}: no header {header.name} beside it")
for fault in faults:
    print(fault)
print(f"layers: {len(faults)} fault(s)")
sys.exit(1 if faults else 0)
