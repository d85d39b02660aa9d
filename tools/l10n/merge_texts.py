#!/usr/bin/env python3
"""Writes one catalogue's texts into the key table from a key-to-text map.

    merge_texts.py TABLE LOCALE MAP.json [--replace]

MAP.json is a JSON object {key: text}. A text already in the table for that locale is
kept unless --replace is given, so texts that the design documents word (and the
extraction keeps) are never overwritten by accident. Unknown keys are an error.
"""
import json
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from extract import LOCALES, load_table, write_table  # noqa: E402


def main(argv):
    if len(argv) < 4 or argv[2] not in LOCALES:
        print(__doc__, file=sys.stderr)
        return 2
    table_path, locale, map_path = argv[1], argv[2], argv[3]
    replace = "--replace" in argv[4:]
    table = load_table(table_path)
    texts = json.loads(Path(map_path).read_text(encoding="utf-8"))
    known = {e["key"] for e in table}
    unknown = sorted(set(texts) - known)
    if unknown:
        print("unknown keys: " + ", ".join(unknown[:20]), file=sys.stderr)
        return 1
    written = kept = 0
    for entry in table:
        text = texts.get(entry["key"])
        if text is None:
            continue
        if locale in entry["texts"] and not replace:
            kept += 1
            continue
        entry["texts"][locale] = text
        written += 1
    # Keep the catalogues in one order inside every entry.
    for entry in table:
        entry["texts"] = {loc: entry["texts"][loc] for loc in LOCALES if loc in entry["texts"]}
    write_table(table_path, table)
    print(f"{locale}: {written} written, {kept} kept")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
