#!/usr/bin/env python3
"""Merges the manifests of the shards of one batch (morvane-convert --shard K/N --manifest PART)
into one manifest on standard output.

  merge_manifests.py PART...

Writes every drawing line of the parts, as it stands, in the order of the parts given, but for
its "copy_of", which is found again across the parts (the path of the first line of the merged
manifest with the same SHA-256 and another path), and then one summary line: the counts of the
parts' summaries added up ("copies" counted again as "copy_of" is), "seconds" the longest part's,
"tool" and "version" as the parts have them (they must agree), "time" the latest part's, and
"parts" in place of "options": for each part its file, options, seconds and time.

A part is refused, naming it, when a line is not a JSON object, when it has no summary line
(its run did not end: run that shard again), when anything follows its summary, or when its
summary's counts disagree with its drawing lines. Exit code 0: merged; 1: refused; 2: usage.
"""

import io
import json
import sys

OUTCOMES = {"translated", "translated_with_warnings", "failed", "refused", "skipped", "interrupted"}
NOT_COUNTS = {"record", "seconds", "tool", "version", "options", "time"}


class Refused(Exception):
    pass


def read_part(path):
    """The part's drawing lines (their bytes) and its summary (an object) with its counts."""
    drawings, outcomes, summary = [], {}, None
    with open(path, "rb") as part:
        for number, line in enumerate(part, 1):
            where = f"{path}, line {number}"
            if not line.endswith(b"\n"):
                raise Refused(f"{where} is cut short: the run that wrote it did not end")
            if summary is not None:
                raise Refused(f"{where} follows the summary line")
            try:
                record = json.loads(line)
            except ValueError as error:
                raise Refused(f"{where} is not JSON: {error}")
            if not isinstance(record, dict):
                raise Refused(f"{where} is not a JSON object")
            if record.get("record") == "summary":
                summary = record
            elif record.get("record") == "drawing":
                drawings.append(line)
                outcomes[record["outcome"]] = outcomes.get(record["outcome"], 0) + 1
            else:
                raise Refused(f"{where} is neither a drawing nor a summary")
    if summary is None:
        raise Refused(f"{path} has no summary line: its run did not end; run that shard again")
    counts = {key: value for key, value in summary.items() if key not in NOT_COUNTS}
    expected = dict(outcomes, drawings=len(drawings))
    for key, value in counts.items():
        if (key in OUTCOMES or key == "drawings") and value != expected.get(key, 0):
            raise Refused(f"{path}: its summary counts {value} {key}, its lines {expected.get(key, 0)}")
    return drawings, summary, counts


def with_copy_of(line, first_files):
    """The drawing line with its "copy_of" found against the lines before it (first_files: each
    SHA-256's first path), its other bytes as they stand; and whether it is a copy."""
    record = json.loads(line)
    sha256, path = record.get("sha256"), record.get("path")
    first = first_files.setdefault(sha256, path) if sha256 else None
    copy_of = first if first is not None and first != path else None
    if "copy_of" not in record or record["copy_of"] == copy_of:
        return line, copy_of is not None
    text = line.decode("utf-8")
    start = text.find('"copy_of":') + len('"copy_of":')
    _, end = json.JSONDecoder().raw_decode(text, start)
    new = json.dumps(copy_of, ensure_ascii=False)
    return (text[:start] + new + text[end:]).encode("utf-8"), copy_of is not None


def merge(paths, out):
    merged_counts, parts, tools, first_files, copies = {}, [], set(), {}, 0
    for path in paths:
        drawings, summary, counts = read_part(path)
        for line in drawings:
            line, copy = with_copy_of(line, first_files)
            copies += copy
            out.write(line)
        for key, value in counts.items():
            merged_counts[key] = merged_counts.get(key, 0) + value
        tools.add((summary.get("tool"), summary.get("version")))
        parts.append({"file": path, "options": summary.get("options"), "seconds": summary.get("seconds"),
                      "time": summary.get("time")})
    if len(tools) != 1:
        raise Refused(f"the parts were written by different tools or versions: {sorted(map(str, tools))}")
    tool, version = tools.pop()
    if "copies" in merged_counts:
        merged_counts["copies"] = copies
    summary = {"record": "summary", **merged_counts,
               "seconds": max(part["seconds"] or 0 for part in parts),
               "tool": tool, "version": version,
               "time": max(part["time"] or "" for part in parts),
               "parts": parts}
    out.write(json.dumps(summary, ensure_ascii=False, separators=(",", ":")).encode("utf-8") + b"\n")


def main(arguments):
    if not arguments or arguments[0].startswith("-"):
        print(__doc__, file=sys.stderr)
        return 2
    try:
        # The parts are read whole before anything is written, so that a refused part leaves no
        # manifest behind that looks merged.
        merged = io.BytesIO()
        merge(arguments, merged)
    except (Refused, OSError) as error:
        print(f"merge_manifests.py: {error}", file=sys.stderr)
        return 1
    sys.stdout.buffer.write(merged.getvalue())
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
