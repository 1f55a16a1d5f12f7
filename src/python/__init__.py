"""Morvane: binary DWG drawings of the 1980s (2.6x, Release 9) translated into ASCII DXF in
memory, through the translation of morvane-convert.

    import morvane
    dxf, report = morvane.translate("PLAN.DWG")            # Release 12, code page 437
    dxf, report = morvane.translate(data, level="native")  # the drawing's bytes
    report = morvane.info("PLAN.DWG")                      # without a DXF
    doc = morvane.readfile("PLAN.DWG")                     # an ezdxf document

A report is the drawing's line of morvane-convert's manifest as a dict, under the same names
("outcome", "release", "entities", "sha256", ...). A drawing that fails or is refused raises
morvane.Error (its report in .report); options that cannot be carried out raise ValueError.
Drawings translate side by side on threads: the interpreter's lock is released meanwhile.
"""

import json
import os

from . import _morvane

__version__ = _morvane.version
__all__ = ["Error", "translate", "info", "readfile"]


class Error(Exception):
    """A drawing that failed or was refused: the reason, and its report in .report."""

    def __init__(self, reason, report):
        super().__init__(reason)
        self.report = report


def _checked(level, codepage, dxf_codepage, shapes):
    chosen = (str(level), int(codepage), dxf_codepage or "", [os.fspath(folder) for folder in shapes])
    problem = _morvane.options_problem(*chosen)
    if problem:
        raise ValueError(problem)
    return chosen


def _report(outcome, reason, manifest):
    # A translation that ran out of memory before its report was made has no manifest line.
    return json.loads(manifest) if manifest else {"outcome": outcome, "reason": reason}


def translate(drawing, level="12", codepage=437, dxf_codepage=None, shapes=(), threads=1, name="-"):
    """(DXF bytes, report) of the drawing: a path, or its bytes (bytes, bytearray, memoryview;
    `name` names them in the report). `level` is "12", "native" (or "auto"), "2.6", "9" or
    "10"; `codepage` the DOS code page of its texts; at Release 12 `dxf_codepage` the Windows
    code page of the DXF's texts ("ANSI_1251"; None: the one that holds the characters of
    `codepage`) and `shapes` the folders where its font and shape files are looked for after
    its own; `threads` those that may format its entity records."""
    chosen = _checked(level, codepage, dxf_codepage, shapes)
    if isinstance(drawing, (bytearray, memoryview)):
        drawing = bytes(drawing)
    elif not isinstance(drawing, bytes):
        drawing = os.fspath(drawing)
    dxf, outcome, reason, manifest = _morvane.translate(drawing, name, *chosen, int(threads))
    report = _report(outcome, reason, manifest)
    if outcome not in ("translated", "translated_with_warnings"):
        raise Error(reason, report)
    return dxf, report


def info(path, level="12", codepage=437, dxf_codepage=None, shapes=()):
    """The report of the drawing at `path` translated without a DXF (morvane-convert --info);
    a drawing that fails or is refused says so in its "outcome" and "reason"."""
    return _report(*_morvane.info(os.fspath(path), *_checked(level, codepage, dxf_codepage, shapes)))


def readfile(drawing, **options):
    """The ezdxf document of the drawing's DXF, read from memory; `options` as translate's.
    ezdxf is imported only here."""
    import io

    import ezdxf
    from ezdxf.lldxf.validator import dxf_info

    dxf, _ = translate(drawing, **options)
    encoding = dxf_info(io.StringIO(dxf.decode("utf-8", errors="ignore"))).encoding
    return ezdxf.read(io.StringIO(dxf.decode(encoding, errors="surrogateescape"), newline=None))
