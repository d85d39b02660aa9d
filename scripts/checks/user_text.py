#!/usr/bin/env python3
"""Finds user-visible text written outside the L10n catalogues.

Every text a user reads comes from the catalogues, whole: a view binds `L10n.t.key`,
C++ calls `qor::l10n().key(args)`, and a text that joins a value with words is one
parameterised key. This check reports, in C++ and QML under the given folders:

  sentence       a string literal holding two or more words, or letters outside ASCII
                 (the catalogues are the only place for words in a language);
  concatenation  a string literal joined by `+` or `%` to a catalogue text (": ",
                 "失败", " · " glued onto a key give a text no translator saw);
  literal-text   a QML text property (text:, title:, Accessible.name: ...) given a
                 literal with letters.

Log lines (CommonPrint::log, qDebug/qWarning..., console.log), assertions and SQL
are exempt. It is a heuristic: an entry of the baseline file (path, rule and the
literal, one a line, separated by tabs) is accepted; the aim is an empty baseline.
Exits 1 when it finds anything the baseline does not hold.
"""
import argparse
import os
import re
import sys

LOG_CALLS_CPP = re.compile(
    r"\b(CommonPrint::log|q(C)?(Debug|Info|Warning|Critical|Fatal)|printToStderr|Q_ASSERT(_X)?|static_assert"
    r"|qFatal|Q_UNREACHABLE|QML_UNCREATABLE|Q_CLASSINFO)\b")
# Calls that write the log: CommonPrint::log and the modules' own wrappers (log, warn, logError, panelWarn ...).
LOG_WRAPPER = re.compile(r"^(log|warn|log[A-Z]\w*|\w+Log|\w+Warn)$")
# Exceptions carry diagnostics; their words reach the log (a catalogue text joined to one is still reported).
EXCEPTION = re.compile(r"^(throw|fail|\w*(Error|Exception|Failure))$")
EXEMPT_MARK = "not user text"
LOG_CALLS_QML = re.compile(r"\bconsole\.(log|warn|error|debug|info|trace|assert)\b")
SQL_START = re.compile(r"^\s*(SELECT|INSERT|UPDATE|DELETE|CREATE|DROP|ALTER|PRAGMA|WITH|BEGIN|COMMIT|REPLACE|VACUUM)\b")
SQL_WORDS = re.compile(r"\b(WHERE|REFERENCES|ORDER BY|ASC|DESC|CASCADE|NULLS|IS NOT NULL)\b")
CODE = re.compile(r"[{}=;]|=>")
WORD = re.compile(r"[A-Za-z]{2,}")
TEXT_PROPERTIES = re.compile(
    r"^\s*(text|title|subtitle|placeholderText|Accessible\.name|Accessible\.description|ToolTip\.text|"
    r"label|tooltip|toolTip|message|description|infoLabel|hint|caption|header|headline|emptyText|"
    r"confirmText|cancelText|actionText|buttonText|supportingText)\s*:")


def non_ascii_letters(s):
    return any(ord(c) > 127 and (c.isalpha() or 0x3000 <= ord(c) <= 0x30FF or 0xFF00 <= ord(c) <= 0xFFEF) for c in s)


def is_sentence(s):
    # SQL, scripts, generated code and markup are not prose.
    if SQL_START.match(s) or SQL_WORDS.search(s) or CODE.search(s) or s.lstrip().startswith(("//", "#")):
        return False
    if non_ascii_letters(s):
        return True
    # Two words of letters separated by white space; markup, paths and code read as one token each.
    words = [w for w in re.split(r"\s+", s.strip()) if w]
    lettered = [w for w in words if re.fullmatch(r"[(\"']?[A-Za-z][a-z]+[,.:;!?)\"']*", w)]
    return len(lettered) >= 2


class Token:
    __slots__ = ("kind", "text", "line")

    def __init__(self, kind, text, line):
        self.kind, self.text, self.line = kind, text, line


def lex(src, qml):
    """Tokens: ('str', value), ('id', name), ('op', char); comments are dropped."""
    tokens = []
    i, n, line = 0, len(src), 1
    while i < n:
        c = src[i]
        if c == "\n":
            line += 1
            i += 1
        elif c.isspace():
            i += 1
        elif src.startswith("//", i):
            j = src.find("\n", i)
            i = n if j < 0 else j
        elif src.startswith("/*", i):
            j = src.find("*/", i + 2)
            j = n if j < 0 else j + 2
            line += src.count("\n", i, j)
            i = j
        elif not qml and c == "#" and src[src.rfind("\n", 0, i) + 1:i].strip() == "":
            # A preprocessor line (includes name files, not texts).
            j = i
            while True:
                k = src.find("\n", j)
                if k < 0:
                    k = n
                    break
                if src[k - 1] == "\\":
                    j = k + 1
                    line += 1
                    continue
                break
            i = k
        elif c.isalpha() or c == "_":
            j = i
            while j < n and (src[j].isalnum() or src[j] == "_"):
                j += 1
            word = src[i:j]
            if not qml and j < n and src[j] == '"' and word in ("u", "U", "L", "u8", "R", "uR", "UR", "LR", "u8R"):
                i = j
                raw = word.endswith("R")
                start_line = line
                if raw:
                    k = src.find("(", i)
                    delim = src[i + 1:k]
                    end = src.find(")" + delim + '"', k)
                    value = src[k + 1:end]
                    line += value.count("\n")
                    i = end + len(delim) + 2
                else:
                    value, i, line = read_quoted(src, i, line)
                tokens.append(Token("str", value, start_line))
                continue
            tokens.append(Token("id", word, line))
            i = j
        elif c.isdigit():
            j = i
            while j < n and (src[j].isalnum() or src[j] in "._'"):
                j += 1
            i = j
        elif c == '"' or (qml and c in "'`"):
            start_line = line
            value, i, line = read_quoted(src, i, line)
            tokens.append(Token("str", value, start_line))
        elif c == "'":
            _, i, line = read_quoted(src, i, line)
        else:
            if src.startswith("::", i):
                tokens.append(Token("op", "::", line))
                i += 2
            else:
                tokens.append(Token("op", c, line))
                i += 1
    return tokens


def read_quoted(src, i, line):
    quote = src[i]
    j = i + 1
    out = []
    while j < len(src) and src[j] != quote:
        if src[j] == "\\" and j + 1 < len(src):
            nxt = src[j + 1]
            out.append({"n": "\n", "t": "\t"}.get(nxt, nxt))
            j += 2
            continue
        if src[j] == "\n":
            line += 1
        out.append(src[j])
        j += 1
    return "".join(out), j + 1, line


WRAPPERS = {"QStringLiteral", "QLatin1String", "QLatin1StringView", "QString", "QStringView", "u16", "QChar",
            "QLatin1Char", "qsTr"}


def operand_of_join(tokens, k):
    """Whether the string token at k is an operand of + or % (through a wrapper call or a literal suffix)."""
    before = k - 1
    if before >= 1 and tokens[before].text == "(" and tokens[before - 1].text in WRAPPERS:
        before -= 2
    after = k + 1
    if after < len(tokens) and tokens[after].kind == "id" and tokens[after].text.startswith("_"):
        after += 1  # u"..."_s
    if before + 2 != k and after < len(tokens) and tokens[after].text == ")":
        after += 1
    joins = {"+", "%"}
    return (before >= 0 and tokens[before].text in joins) or (after < len(tokens) and tokens[after].text in joins)


def inside_key_lookup(tokens, k):
    """Whether the string token at k is inside the argument list of a `.text(` call (a key being built)."""
    depth = 0
    for j in range(k - 1, -1, -1):
        t = tokens[j].text
        if t == ")":
            depth += 1
        elif t == "(":
            if depth == 0:
                return j >= 1 and tokens[j - 1].text == "text"
            depth -= 1
        elif t in (";", "{", "}"):
            return False
    return False


def compared(tokens, k):
    """Whether the string token at k is one side of a comparison (a state name, not a text)."""
    return (k >= 1 and tokens[k - 1].text == "=") or (k + 1 < len(tokens) and tokens[k + 1].text in ("=", "!"))


def statements(tokens, qml):
    """Splits tokens at ; { } (and for QML at line starts of property bindings) into statements."""
    out, cur = [], []
    last_line = None
    for t in tokens:
        if t.kind == "op" and t.text in ";{}":
            if cur:
                out.append(cur)
            cur = []
            continue
        if qml and last_line is not None and t.line != last_line and cur and cur[-1].kind != "op":
            # A new line after an operand ends a QML binding (QML needs no semicolons).
            if not (t.kind == "op" and t.text in "+-*/%?:.,)]&|"):
                out.append(cur)
                cur = []
        cur.append(t)
        last_line = t.line
    if cur:
        out.append(cur)
    return out


def check_file(path, rel, qml):
    with open(path, encoding="utf-8") as f:
        src = f.read()
    tokens = lex(src, qml)
    lines = src.split("\n")
    found = []
    log_calls = LOG_CALLS_QML if qml else LOG_CALLS_CPP
    for stmt in statements(tokens, qml):
        joined = " ".join(t.text if t.kind != "str" else '""' for t in stmt)
        if log_calls.search(joined) or any(
                t.kind == "id" and LOG_WRAPPER.match(t.text) and k + 1 < len(stmt) and stmt[k + 1].text == "("
                for k, t in enumerate(stmt)):
            continue
        diagnostic = any(t.kind == "id" and EXCEPTION.match(t.text) for t in stmt)
        marked = EXEMPT_MARK in lines[stmt[0].line - 2] if stmt[0].line >= 2 else False
        if qml and stmt and stmt[0].text == "import":
            continue
        catalogue = ("L10n" in joined) if qml else ("l10n ( )" in joined or "l10n" in joined.split())
        for k, t in enumerate(stmt):
            if t.kind != "str" or not t.text:
                continue
            if marked or EXEMPT_MARK in lines[t.line - 1]:
                continue
            if is_sentence(t.text) and not diagnostic:
                found.append((rel, t.line, "sentence", t.text))
            elif catalogue and operand_of_join(stmt, k) and not inside_key_lookup(stmt, k):
                found.append((rel, t.line, "concatenation", t.text))
            elif qml and re.search(r"[A-Za-z]", t.text) and TEXT_PROPERTIES.match(lines[t.line - 1]) \
                    and not compared(stmt, k) and not inside_key_lookup(stmt, k):
                found.append((rel, t.line, "literal-text", t.text))
    return found


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
    ap.add_argument("--baseline", help="file of accepted entries (path<TAB>rule<TAB>literal)")
    ap.add_argument("--list", action="store_true", help="print every finding, the accepted ones too")
    ap.add_argument("folders", nargs="*", default=["src"])
    args = ap.parse_args()
    root = os.path.abspath(args.root)
    accepted = set()
    if args.baseline and os.path.exists(args.baseline):
        with open(args.baseline, encoding="utf-8") as f:
            for raw in f:
                raw = raw.rstrip("\n")
                if raw and not raw.startswith("#"):
                    accepted.add(raw)
    found = []
    for folder in args.folders:
        for dirpath, dirnames, filenames in os.walk(os.path.join(root, folder)):
            dirnames.sort()
            for name in sorted(filenames):
                qml = name.endswith(".qml") or name.endswith(".js")
                if not (qml or name.endswith((".cpp", ".h", ".hpp", ".cc"))):
                    continue
                path = os.path.join(dirpath, name)
                found += check_file(path, os.path.relpath(path, root), qml)
    seen = set()
    new = 0
    for rel, line, rule, text in found:
        entry = "\t".join((rel, rule, text.replace("\n", "\\n").replace("\t", "\\t")))
        seen.add(entry)
        if entry in accepted and not args.list:
            continue
        if entry not in accepted:
            new += 1
        shown = text.replace("\n", "\\n")
        print(f"{rel}:{line}: {rule}: \"{shown}\"")
    for entry in sorted(accepted - seen):
        print(f"baseline entry no longer found (remove it): {entry}", file=sys.stderr)
    if new:
        print(f"{new} user-visible text(s) outside the catalogues", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
