#!/usr/bin/env python3
"""Collects the message keys and every exactly-worded text from the design documents.

    extract.py DOCS_DIR --update data/l10n/keys.json   merge the texts into the key table
    extract.py DOCS_DIR --check  data/l10n/keys.json   fail unless the table carries them all
    extract.py DOCS_DIR --dump                          print what was found, as JSON

The key table keeps texts that the documents do not word (written by hand); only the
texts found here are overwritten by --update, and --check compares them byte for byte.
Parameterised texts use {0} and {1} for the arguments.
"""
import json
import re
import sys
from pathlib import Path

# Titles of the sections read, and the short names the messages use for them.
EN = "English catalogue"
JA = "Japanese catalogue"
KO_PARAM = "Korean parameterised messages"
KO = "Korean catalogue"
COMMON = "Catalogue form and key set"
PARAM = "Parameterised messages"
ACCESSORS = "Localisation accessors and message keys"
SERVICES = "Services of Localisation"

LOCALES = ["en", "ja", "ko", "ru", "vi", "zh_CN", "zh_TW"]

# Where two passages word one text differently, the table follows this choice.
# The order-info and payment-method prefixes carry no separator: callers add ": ".
CHOSEN = {
    ("en", "failedGetOrderInfo"): "Failed to get order info",
    ("en", "failedGetPaymentMethod"): "Failed to get payment method",
}


def sections(docs):
    """Maps each numbered section's title to its lines, over every document in the folder."""
    found = {}
    for path in sorted(Path(docs).glob("*.md")):
        current = None
        for line in path.read_text(encoding="utf-8").splitlines():
            m = re.match(r"# \w+ \d+\.\d+: (.+)$", line)
            if m:
                current = found.setdefault(m.group(1).strip(), [])
                continue
            if current is not None:
                current.append(line)
    return found


def section(found, title):
    """The lines of every section whose title begins with the given words."""
    lines = [l for t, ls in found.items() if t.startswith(title) for l in ls]
    if not lines:
        raise SystemExit(f"no section titled {title!r}")
    return lines


QUOTED = re.compile(r'"((?:[^"\\]|\\.)*)"')


def unescape(s):
    return s.replace('\\"', '"').replace("\\\\", "\\")


def joined(expr, sep, piece):
    """Joins a cell's quoted pieces and the other tokens between them, split at sep;
    piece(token) gives an unquoted token's text, None when the cell is not such a join."""
    out = []
    for token in split_outside_quotes(expr.strip(), sep):
        token = token.strip()
        text = unescape(token[1:-1]) if len(token) >= 2 and token[0] == token[-1] == '"' else piece(token)
        if text is None:
            return None
        out.append(text)
    return "".join(out)


def plus_expression(expr, args):
    """'"a" + x + line break + "b"' -> 'a{0}\\nb'; None when the cell is not such a join."""
    def piece(token):
        if token == "line break":
            return "\n"
        return "{%d}" % args.index(token) if token in args else None

    return joined(expr, " + ", piece)


def comma_expression(expr, args):
    """'"a", `x`, "b"' -> 'a{0}b'; None when the cell is not such a list."""
    def piece(token):
        name = token[1:-1] if len(token) >= 2 and token[0] == token[-1] == "`" else None
        return "{%d}" % args.index(name) if name in args else None

    return joined(expr, ", ", piece)


def split_outside_quotes(text, sep):
    pieces, cur, i, inside = [], "", 0, False
    while i < len(text):
        c = text[i]
        if inside and c == "\\" and i + 1 < len(text):
            cur += text[i : i + 2]
            i += 2
            continue
        if c == '"':
            inside = not inside
        if not inside and text.startswith(sep, i):
            pieces.append(cur)
            cur = ""
            i += len(sep)
            continue
        cur += c
        i += 1
    pieces.append(cur)
    return pieces


def cells(line):
    if not line.startswith("| ") or not line.endswith(" |"):
        return None
    return [c.strip() for c in split_outside_quotes(line[2:-2], " | ")]


def camel(name):
    words = re.split(r"[ \-]+", name.strip())
    return words[0] + "".join(w[:1].upper() + w[1:] for w in words[1:])


class Found:
    def __init__(self):
        self.texts = {}  # (locale, key) -> {text: [sources]}
        self.keys = None
        self.builders = {}  # key -> {"index", "args": [(name, type)]}

    def add(self, locale, key, text, source):
        if key not in self.key_set:
            return  # a backticked name that is not a message key
        self.texts.setdefault((locale, key), {}).setdefault(text, []).append(source)

    def resolved(self):
        out, conflicts = {}, []
        for (locale, key), variants in self.texts.items():
            if len(variants) == 1:
                out[(locale, key)] = next(iter(variants))
                continue
            chosen = CHOSEN.get((locale, key))
            if chosen is None or chosen not in variants:
                conflicts.append((locale, key, variants))
            else:
                out[(locale, key)] = chosen
        if conflicts:
            for c in conflicts:
                print("conflict:", c, file=sys.stderr)
            raise SystemExit("texts disagree; add a choice to CHOSEN")
        return out


def key_list(lines, source):
    for i, line in enumerate(lines):
        if "catalogue order" in line or "in this order:" in line:
            for nxt in lines[i + 1 : i + 4]:
                if nxt.startswith("`HistoryDoc`"):
                    return re.findall(r"`([^`]+)`", nxt)
    raise SystemExit(f"no key list in {source}")


def builder_table(found, lines, locale, source, record_args):
    for line in lines:
        c = cells(line)
        if not c or len(c) != 4 or not re.fullmatch(r"`m\d+`", c[0]):
            continue
        key = c[1].strip("`")
        arg_parts = [a.split(":", 1) for a in c[2].split("; ")]
        names = [a[0].strip() for a in arg_parts]
        text = plus_expression(c[3], names)
        if text is None:
            raise SystemExit(f"unreadable builder {key} in {source}")
        found.add(locale, key, text, source)
        if record_args:
            types = []
            for name, desc in arg_parts:
                desc = desc.strip()
                number = ("integer" in desc or desc.startswith("number of")) and "as text" not in desc
                types.append((camel(name), "int" if number else "text"))
            found.builders[key] = {"index": int(c[0][2:-1]), "args": types}


def simple_tables(found, lines, locale, source, column=1):
    for line in lines:
        c = cells(line)
        if not c or len(c) <= column or not re.fullmatch(r"`\w+`", c[0]):
            continue
        text = plus_expression(c[column], [])
        if text is not None and c[column].startswith('"'):
            found.add(locale, c[0].strip("`"), text, source)


def accessor_table(found, lines, source, types):
    """The accessor table: key, `arg` (type) list, and the comma-joined English default."""
    for line in lines:
        c = cells(line)
        if not c or len(c) != 4 or not re.fullmatch(r"`\w+`", c[0]):
            continue
        key = c[0].strip("`")
        args = re.findall(r"`(\w+)` \((text|integer)\)", c[1])
        if args:
            types[key] = [(n, "int" if t == "integer" else "text") for n, t in args]
        names = [n for n, _ in args] or re.findall(r"`(\w+)`", c[1])
        pattern_cell = c[2] if args else c[2]
        text = comma_expression(pattern_cell, names)
        if text is not None:
            found.add("en", key, text, source)
        if not args:
            # the fixed-argument table: key, argument, pattern, filled default
            m = re.search(r"as `(\w+)`", c[1])
            if m:
                pattern = comma_expression(c[2], [m.group(1)])
                if pattern is not None:
                    found.add("en", key, pattern, source)


def brace_table(found, lines, source):
    for line in lines:
        c = cells(line)
        if not c or len(c) != 3 or not re.fullmatch(r"`\w+`", c[0]):
            continue
        m = re.fullmatch(r'"((?:[^"\\]|\\.)*)"', c[2])
        if m:
            text = m.group(1).replace("\\n", "\n").replace('\\"', '"')
            found.add("en", c[0].strip("`"), text, source)


# Prose forms: `key`: "Text"   `key` reads "Text"   `key` "Text"
PROSE = re.compile(r'`(\w+)`(?::| reads| is)? "((?:[^"\\]|\\.)*)"')


def prose(found, lines, locale, source, must_contain=None):
    for line in lines:
        if must_contain and must_contain not in line:
            continue
        if line.startswith("|"):
            continue
        for key, text in PROSE.findall(line):
            found.add(locale, key, unescape(text), source)


# Sections in other languages, whose quoted texts are not English.
FOREIGN = ("Japanese catalogue", "Korean", "Traditional Chinese", "Simplified Chinese", "Vietnamese", "Russian")
QUOTED_LABEL = re.compile(r'`([A-Za-z_0-9]+)` \("((?:[^"\\]|\\.)*)"\)')
LABEL_QUOTED = re.compile(r'"((?:[^"\\]|\\.)*)" \(`([A-Za-z_0-9]+)`\)')


def quoted_labels(found, p):
    """Screens name a text as `key` ("Text") or "Text" (`key`); every such simple text is English."""
    keys = set(found.keys)
    for title, lines in p.items():
        if title.startswith(FOREIGN):
            continue
        for line in lines:
            pairs = QUOTED_LABEL.findall(line) + [(k, t) for t, k in LABEL_QUOTED.findall(line)]
            for key, text in pairs:
                if key in keys and key not in found.builders:
                    found.add("en", key, text.replace("\\n", "\n").replace('\\"', '"'), title)


ENGLISH_NOTE = re.compile(r'^\| `(\w+)` \|.*\(English: "((?:[^"\\]|\\.)*)"\)')


def english_notes(found, p):
    """Rows of the other catalogues that explain a text give its English as (English: "Text")."""
    for title, lines in p.items():
        for line in lines:
            m = ENGLISH_NOTE.match(line)
            if m and m.group(1) not in found.builders:
                found.add("en", m.group(1), unescape(m.group(2)), title)


def extract(docs):
    p = sections(docs)
    f = Found()
    en_keys = key_list(section(p, EN), EN)
    common_keys = key_list(section(p, COMMON), COMMON)
    if en_keys != common_keys:
        raise SystemExit("the two key lists differ")
    f.keys = en_keys
    f.key_set = set(en_keys)

    builder_table(f, section(p, EN), "en", EN, record_args=True)
    builder_table(f, section(p, JA), "ja", JA, record_args=False)
    builder_table(f, section(p, KO_PARAM), "ko", KO_PARAM, record_args=False)
    brace_table(f, section(p, COMMON), COMMON)

    types = {}
    accessor_table(f, section(p, PARAM), PARAM, types)
    for key, args in types.items():
        # the accessor table names the arguments and fixes their types
        if key in f.builders and len(args) == len(f.builders[key]["args"]):
            f.builders[key]["args"] = args

    simple_tables(f, section(p, ACCESSORS), "en", ACCESSORS)
    simple_tables(f, section(p, EN), "en", EN)
    simple_tables(f, section(p, JA), "ja", JA)
    simple_tables(f, section(p, KO), "ko", KO)

    prose(f, section(p, ACCESSORS), "en", ACCESSORS)
    prose(f, section(p, SERVICES), "en", SERVICES)
    quoted_labels(f, p)
    english_notes(f, p)
    ja = section(p, JA)
    prose(f, ja, "en", JA, must_contain="Examples:")
    prose(f, ja, "ja", JA, must_contain="Examples:")
    for line in ja:
        for key, text in re.findall(r'`(\w+)` (?:is in Simplified Chinese|begins with a Chinese possessive): "([^"]*)"', line):
            f.add("ja", key, text, JA)
        m = re.search(r'`(\w+)` and `(\w+)` read "([^"]*)" and "([^"]*)" as in English', line)
        if m:
            for key, text in ((m.group(1), m.group(3)), (m.group(2), m.group(4))):
                f.add("ja", key, text, JA)
                f.add("en", key, text, JA)
        m = re.search(r"(\d+) simple messages carry the English catalogue's text unchanged: (.*?)\. Examples", line)
        if m:
            f.ja_english = re.findall(r"`(\w+)`", m.group(2))
            if len(f.ja_english) != int(m.group(1)):
                raise SystemExit("count of English entries in the Japanese catalogue")
        if "The language names" in line and "same texts as in the English catalogue" in line:
            f.ja_names = re.findall(r"`(\w+)`", line.split("carry")[0])
    for line in section(p, KO):
        m = re.search(r'stays in English: `(\w+)` is "([^"]*)"', line)
        if m:
            f.add("ko", m.group(1), m.group(2), KO)
    korean_prose(f, section(p, KO))
    more_catalogues(f, p)
    return f


# `key` is "Text", in running prose.
IS_TEXT = re.compile(r'`(\w+)` is "((?:[^"\\]|\\.)*)"')
# - `key`: "First line", a line break, then "Second line"
TWO_LINES = re.compile(r'^- `(\w+)`: "((?:[^"\\]|\\.)*)", a line break, then "((?:[^"\\]|\\.)*)"')


def korean_prose(f, lines):
    """The Korean texts the catalogue's prose words: labels and prefixes named as
    `key` is "Text", and texts of two lines given piece by piece."""
    for line in lines:
        if line.startswith("|"):
            continue
        m = TWO_LINES.match(line)
        if m:
            f.add("ko", m.group(1), unescape(m.group(2)) + "\n" + unescape(m.group(3)), KO)
            continue
        for key, text in IS_TEXT.findall(line):
            f.add("ko", key, unescape(text), KO)


def english_followers(f):
    """Japanese entries that the documents say carry the English text, whatever it is."""
    return getattr(f, "ja_english", []) + getattr(f, "ja_names", [])


def follow_english(f, table):
    """Gives those entries the table's English where no document words the English."""
    worded = texts_of(f)
    for entry in table:
        if entry["key"] in english_followers(f) and ("ja", entry["key"]) not in worded:
            entry["texts"]["ja"] = entry["texts"]["en"]


def english_follower_problems(f, table):
    worded = texts_of(f)
    problems = []
    for entry in table:
        key, texts = entry["key"], entry["texts"]
        if key in english_followers(f) and ("ja", key) not in worded and texts.get("ja") != texts["en"]:
            problems.append(f"ja {key}: table {texts.get('ja')!r}, English {texts['en']!r}")
    return problems



# ---- Traditional and Simplified Chinese, Vietnamese and Russian catalogues
#
# Their sections give each catalogue's texts in pipe tables (key and text, or, in one
# Russian table, text and keys), in prose ("`key` is "text"", "- `key`: "text"") and as
# lists of keys that keep the English text. A text is the first double-quoted string of
# its cell; \" is a quotation mark and \n a line break of the text, every other
# character is literal. Words after the closing quote are a note.
ZH_TW = "Traditional Chinese catalogue"
ZH_CN = "Simplified Chinese catalogue"
VI = "Vietnamese catalogue"
RU = "Russian catalogue"
MORE_CATALOGUES = ((ZH_TW, "zh_TW"), (ZH_CN, "zh_CN"), (VI, "vi"), (RU, "ru"))


def quoted_text(s):
    return s.replace('\\"', '"').replace("\\n", "\n")


def quoted_strings(cell):
    return [quoted_text(q) for q in QUOTED.findall(cell)]


# A quoted string that only opens a text ("e.g. " followed by an example address) is
# not a whole text.
PARTIAL = re.compile(r'^,? (?:followed by|an example)')


def whole_first_text(cell):
    """The cell's first quoted string when the cell begins with it and it is a whole text."""
    m = QUOTED.match(cell)
    if not m or PARTIAL.match(cell[m.end():]):
        return None
    return quoted_text(m.group(1))


def pipe_tables(lines):
    """Yields (header cells, row cells) for every row of every pipe table."""
    header = None
    for i, line in enumerate(lines):
        if re.fullmatch(r"\|(-+\|)+", line.replace(" ", "")):
            continue
        c = cells(line)
        if c is None:
            header = None
            continue
        if header is None:
            if i + 1 < len(lines) and lines[i + 1].replace(" ", "").startswith("|---"):
                header = [h.lower() for h in c]
            continue
        yield header, c


def add_keys_text(found, locale, keys, cell, source):
    """One row: n keys and n texts zip in order; n keys and one text all take it."""
    first = whole_first_text(cell)
    if first is None:
        return
    texts = quoted_strings(cell)
    if len(keys) == 1:
        texts = [first]
    elif len(texts) >= len(keys) and len(texts) != 1:
        texts = texts[: len(keys)]
    elif len(texts) == 1:
        texts = texts * len(keys)
    else:
        raise SystemExit(f"{source}: {len(keys)} keys and {len(texts)} texts in {cell!r}")
    for key, text in zip(keys, texts):
        found.add(locale, key, text, source)


def catalogue_tables(found, lines, locale, source):
    for header, c in pipe_tables(lines):
        if header[0] in ("key", "english term"):
            # key | (arguments |) text | note; the glossary's examples stand in its last column
            if header[0] == "english term":
                prose_pairs(found, locale, c[-1], source)
                continue
            column = 2 if len(header) > 1 and header[1] == "arguments" else 1
            keys = re.findall(r"`(\w+)`", c[0])
            if keys and len(c) > column:
                add_keys_text(found, locale, keys, c[column], source)
                if column == 2 and "the argument is not inserted" in c[column]:
                    found.ignores_arguments.add((locale, keys[0]))
        elif header[0].endswith(" text") and len(header) > 1 and header[1] == "keys":
            # the reversed table: text | the keys that carry it
            text = whole_first_text(c[0])
            if text is not None:
                for key in re.findall(r"`(\w+)`", c[1]):
                    found.add(locale, key, text, source)


Q = r'"((?:[^"\\]|\\.)*)"'
# `key` "text", `key` is "text", `key` reads "text", `key`: "text"
PROSE_PAIR = re.compile(r"`(\w+)`(?::| is| reads)? " + Q)
# `a`, `b` and `c` are "x", "y" and "z"
ARE_LIST = re.compile(r"((?:`\w+`(?:, | and ))+`\w+`) are ((?:" + Q + r"(?:, | and )?)+)")
# "text" (`a`, `b`)   and   `a`/`b` ("text")
TEXT_THEN_KEYS = re.compile(Q + r" \(((?:`\w+`(?:, )?)+)\)")
KEYS_THEN_TEXT = re.compile(r"((?:`\w+`/)+`\w+`) \(" + Q + r"\)")
# - `key` what it is: "text"
BULLET = re.compile(r"^- `(\w+)`[^\"`]*?: " + Q)


def prose_pairs(found, locale, line, source):
    for m in PROSE_PAIR.finditer(line):
        if not PARTIAL.match(line[m.end():]):
            found.add(locale, m.group(1), quoted_text(m.group(2)), source)
    for m in ARE_LIST.finditer(line):
        keys = re.findall(r"`(\w+)`", m.group(1))
        texts = quoted_strings(m.group(2))
        if len(keys) != len(texts):
            raise SystemExit(f"{source}: {len(keys)} keys and {len(texts)} texts in {line!r}")
        for key, text in zip(keys, texts):
            found.add(locale, key, text, source)
    for m in TEXT_THEN_KEYS.finditer(line):
        for key in re.findall(r"`(\w+)`", m.group(2)):
            found.add(locale, key, quoted_text(m.group(1)), source)
    for m in KEYS_THEN_TEXT.finditer(line):
        for key in re.findall(r"`(\w+)`", m.group(1)):
            found.add(locale, key, quoted_text(m.group(2)), source)
    m = BULLET.match(line)
    if m and not PARTIAL.match(line[m.end():]):
        found.add(locale, m.group(1), quoted_text(m.group(2)), source)


# "These 100 keys carry the English catalogue's text of the key unchanged: `a`, `b`."
ENGLISH_LIST = re.compile(r"These (\d+) keys carry the English catalogue's text of the key unchanged: ([^.]*)\.")
# "... are in simplified characters, character for character the same as the
# Simplified Chinese catalogue's texts for those keys."
SAME_AS_SIMPLIFIED = "the same as the Simplified Chinese catalogue's texts"


def more_catalogues(found, p):
    """The zh_TW, zh_CN, vi and ru texts; the keys that keep English go to found.english_rows."""
    found.english_rows = getattr(found, "english_rows", {})
    found.ignores_arguments = getattr(found, "ignores_arguments", set())
    for title, locale in MORE_CATALOGUES:
        lines = section(p, title)
        catalogue_tables(found, lines, locale, title)
        for line in lines:
            if line.startswith("|"):
                continue
            prose_pairs(found, locale, line, title)
            m = ENGLISH_LIST.search(line)
            if m:
                keys = re.findall(r"`(\w+)`", m.group(2))
                if len(keys) != int(m.group(1)):
                    raise SystemExit(f"{title}: {m.group(1)} English keys announced, {len(keys)} listed")
                found.english_rows[locale] = keys
    # The simplified-character rows of the Traditional Chinese catalogue are the
    # Simplified Chinese catalogue's texts.
    if not any(SAME_AS_SIMPLIFIED in line for line in section(p, ZH_TW)):
        raise SystemExit(f"{ZH_TW}: the simplified rows are no longer tied to {ZH_CN}")
    for header, c in simplified_rows(section(p, ZH_TW)):
        found.add("zh_CN", c[0].strip("`"), whole_first_text(c[1]), ZH_TW)


def simplified_rows(lines):
    """The rows of the first table after the words "written entirely in simplified characters"."""
    start = next((i for i, l in enumerate(lines) if "written entirely in simplified characters" in l), None)
    if start is None:
        raise SystemExit(f"{ZH_TW}: no table of simplified rows")
    end = start + 1
    while end < len(lines) and not lines[end].startswith("|"):
        end += 1
    block = []
    while end < len(lines) and lines[end].startswith("|"):
        block.append(lines[end])
        end += 1
    rows = list(pipe_tables(block))
    if not rows:
        raise SystemExit(f"{ZH_TW}: empty table of simplified rows")
    return rows


def english_rows(found):
    """(locale, key) pairs whose text is the English catalogue's text of the key."""
    return {(loc, key) for loc, keys in getattr(found, "english_rows", {}).items() for key in keys}

def texts_of(f):
    """The resolved texts, with the Japanese entries that the documents say follow English."""
    texts = f.resolved()
    for key in getattr(f, "ja_english", []) + getattr(f, "ja_names", []):
        if ("en", key) in texts and ("ja", key) not in texts:
            texts[("ja", key)] = texts[("en", key)]
    return texts


def load_table(path):
    return json.loads(Path(path).read_text(encoding="utf-8"))


def write_table(path, table):
    lines = ["["]
    for i, entry in enumerate(table):
        sep = "," if i + 1 < len(table) else ""
        lines.append("  " + json.dumps(entry, ensure_ascii=False) + sep)
    lines.append("]")
    Path(path).write_text("\n".join(lines) + "\n", encoding="utf-8")


# A key that no document words and nobody has worded yet gets the key itself behind this
# marker, so that it stands out on screen and the tests can refuse it.
UNWORDED = "[unworded] "


def placeholder(key, arity):
    return UNWORDED + key + "".join(" {%d}" % i for i in range(arity))


def update(f, path):
    texts = texts_of(f)
    copies = english_rows(f)
    old = {e["key"]: e for e in load_table(path)} if Path(path).exists() else {}
    table = []
    for key in f.keys:
        b = f.builders.get(key)
        prev = old.get(key, {})
        entry = {"key": key, "kind": "param" if b else "simple", "arity": len(b["args"]) if b else 0}
        if b:
            entry["args"] = [[n, t] for n, t in b["args"]]
        if key in FIXED:
            entry["fixed"] = FIXED[key]
        # catalogues whose text of a parameterised key is fixed and inserts no argument
        ignoring = [loc for loc in LOCALES if (loc, key) in getattr(f, "ignores_arguments", set())]
        if ignoring:
            entry["ignoresArguments"] = ignoring
        prev_texts = prev.get("texts", {})
        new_texts = {}
        for loc in LOCALES:
            if (loc, key) in texts:
                new_texts[loc] = texts[(loc, key)]
            elif loc in prev_texts:
                new_texts[loc] = prev_texts[loc]
        if "en" not in new_texts:
            new_texts["en"] = placeholder(key, entry["arity"])
        for loc in LOCALES:
            if (loc, key) in copies and (loc, key) not in texts:
                new_texts[loc] = new_texts["en"]
        entry["texts"] = new_texts
        table.append(entry)
    follow_english(f, table)
    # The application's own texts (marked "own": the documents do not carry them) stay,
    # each in its place in key order.
    table += [e for e in old.values() if e.get("own") and e["key"] not in f.key_set]
    table.sort(key=lambda e: e["key"].encode("utf-16-be"))
    write_table(path, table)


# The accessors that pass one fixed value instead of taking an argument.
FIXED = {"requestFailedRetries": 3, "updateApiNoDownloadLink": "macOS", "locationPermissionGuide": "qor.apps"}


def check(f, path):
    table = load_table(path)
    problems = []
    if [e["key"] for e in table if not e.get("own")] != f.keys:
        problems.append("the key list differs from the documents")
    for e in table:
        if e.get("own") and e["key"] in f.key_set:
            problems.append(f"{e['key']}: marked as the application's own, but the documents carry it")
    by_key = {e["key"]: e for e in table}
    for key, b in f.builders.items():
        e = by_key.get(key, {})
        if e.get("kind") != "param" or e.get("arity") != len(b["args"]):
            problems.append(f"{key}: kind or arity differs")
    for e in table:
        ignoring = {(loc, e["key"]) for loc in e.get("ignoresArguments", [])}
        wanted = {(loc, k) for loc, k in getattr(f, "ignores_arguments", set()) if k == e["key"]}
        if ignoring != wanted:
            problems.append(f"{e['key']}: catalogues ignoring the arguments {sorted(ignoring)}, documents {sorted(wanted)}")
    for (loc, key), text in sorted(texts_of(f).items()):
        have = by_key.get(key, {}).get("texts", {}).get(loc)
        if have != text:
            problems.append(f"{loc} {key}: table {have!r}, documents {text!r}")
    problems += english_follower_problems(f, table)
    for loc, key in sorted(english_rows(f)):
        e = by_key.get(key, {}).get("texts", {})
        if e.get(loc) != e.get("en"):
            problems.append(f"{loc} {key}: table {e.get(loc)!r}, English {e.get('en')!r}")
    for e in table:
        if e["texts"].get("en", "").startswith(UNWORDED):
            problems.append(f"en {e['key']}: no English text yet")
    for p in problems:
        print(p, file=sys.stderr)
    count = len(texts_of(f))
    print(f"{count} texts checked, {len(problems)} problems")
    return 1 if problems else 0


def main(argv):
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    f = extract(argv[1])
    if argv[2] == "--update":
        update(f, argv[3])
        return 0
    if argv[2] == "--check":
        return check(f, argv[3])
    if argv[2] == "--dump":
        out = {f"{loc}:{key}": t for (loc, key), t in sorted(texts_of(f).items())}
        print(json.dumps(out, ensure_ascii=False, indent=1))
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
