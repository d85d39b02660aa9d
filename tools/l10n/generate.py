#!/usr/bin/env python3
"""Generates the catalogues and the accessors from the key table.

    generate.py data/l10n/keys.json OUT_DIR

Writes OUT_DIR/l10n/{message_table.h, message_table.cpp, app_localizations.h,
app_localizations.cpp, qml_texts.h, qml_texts.cpp}.
"""
import json
import re
import sys
from pathlib import Path

LOCALES = ["en", "ja", "ko", "ru", "vi", "zh_CN", "zh_TW"]
# Keys that cannot be C++ or moc identifiers get a trailing underscore.
RESERVED = set(
    "alignas alignof and and_eq asm auto bitand bitor bool break case catch char char8_t "
    "char16_t char32_t class compl concept const consteval constexpr constinit const_cast "
    "continue co_await co_return co_yield decltype default delete do double dynamic_cast else "
    "enum explicit export extern false float for friend goto if inline int long mutable "
    "namespace new noexcept not not_eq nullptr operator or or_eq private protected public "
    "register reinterpret_cast requires return short signed sizeof static static_assert "
    "static_cast struct switch template this thread_local throw true try typedef typeid "
    "typename union unsigned using virtual void volatile wchar_t while xor xor_eq emit signals "
    "slots foreach forever text load parent destroyed deleteLater objectName".split()
)
PLACEHOLDER = re.compile(r"\{(\d)\}")


def ident(key):
    return key + "_" if key in RESERVED else key


def literal(text):
    out = []
    for ch in text:
        if ch == "\\":
            out.append("\\\\")
        elif ch == '"':
            out.append('\\"')
        elif ch == "\n":
            out.append("\\n")
        elif ch == "?":
            out.append("\\?")
        elif ord(ch) < 0x20:
            out.append("\\x%02x" % ord(ch))
        else:
            out.append(ch)
    return 'u"' + "".join(out) + '"'


def validate(table):
    keys = [e["key"] for e in table]
    if keys != sorted(keys, key=lambda k: k.encode("utf-16-be")):
        raise SystemExit("keys are not in UTF-16 order")
    if len(set(keys)) != len(keys):
        raise SystemExit("a key appears twice")
    for e in table:
        arity = e["arity"]
        if (e["kind"] == "param") != (arity > 0) or len(e.get("args", [])) != arity:
            raise SystemExit(f"{e['key']}: kind, arity and arguments disagree")
        if "en" not in e["texts"]:
            raise SystemExit(f"{e['key']}: no English text")
        for loc, text in e["texts"].items():
            if loc not in LOCALES:
                raise SystemExit(f"{e['key']}: unknown locale {loc}")
            used = sorted(set(int(i) for i in PLACEHOLDER.findall(text)))
            # A catalogue may word a parameterised key as one fixed text for every argument.
            wanted = [] if loc in e.get("ignoresArguments", []) else list(range(arity))
            if used != wanted:
                raise SystemExit(f"{e['key']} ({loc}): placeholders {used} for {arity} arguments")
            if not text:
                raise SystemExit(f"{e['key']} ({loc}): empty text")


def params(e):
    if "fixed" in e:
        return ""
    return ", ".join(("qint64 " if t == "int" else "const QString& ") + n for n, t in e.get("args", []))


def arg_list(e):
    if "fixed" in e:
        v = e["fixed"]
        return "QString::number(%d)" % v if isinstance(v, int) else "QStringLiteral(%s)" % json.dumps(v)
    return ", ".join("QString::number(%s)" % n if t == "int" else n for n, t in e.get("args", []))


def forwarded(e):
    """The accessor's own parameters, passed on unchanged."""
    return "" if "fixed" in e else ", ".join(n for n, _ in e.get("args", []))


def is_property(e):
    """Simple keys and keys with a fixed argument read as QML properties."""
    return e["arity"] == 0 or "fixed" in e


def signature(e, owner=""):
    return f"QString {owner}{ident(e['key'])}({params(e)}) const"


def definitions(owner, table, returned):
    """One member per key, written the same way for the accessors and their QML forwarders;
    returned(index, entry) is the expression the member returns."""
    return [f"{signature(e, owner + '::')} {{ return {returned(i, e)}; }}" for i, e in enumerate(table)]


def write(path, lines):
    path.write_text("\n".join(lines) + "\n", encoding="utf-8")


def generate(table, out):
    out.mkdir(parents=True, exist_ok=True)
    n = len(table)
    header = "// Generated from data/l10n/keys.json by tools/l10n/generate.py. Do not edit.\n"

    # --- the table of keys and texts
    h = [header, "#pragma once\n", "#include <QStringView>\n", "namespace qor::lang {\n"]
    h.append(f"inline constexpr int kMessageCount = {n};")
    h.append(f"inline constexpr int kCatalogueCount = {len(LOCALES)};")
    h.append("// Message keys by position in catalogue order.")
    h.append("enum class MessageKey : int {")
    h += [f"  {ident(e['key'])} = {i}," for i, e in enumerate(table)]
    h.append("};\n")
    h.append("// The key at a position, in catalogue order.")
    h.append("QStringView messageKeyName(int index);")
    h.append("// The number of arguments of the message at a position (0 for a simple message).")
    h.append("int messageArity(int index);")
    h.append("// The catalogue names, in registry order.")
    h.append("QStringView catalogueName(int catalogue);")
    h.append("// The text of a message in a catalogue, placeholders {0}/{1} for arguments;")
    h.append("// null when that catalogue has no translation of the message yet.")
    h.append("const char16_t* catalogueText(int catalogue, int index);\n")
    h.append("}  // namespace qor::lang")
    write(out / "message_table.h", h)

    c = [header, '#include "l10n/message_table.h"\n', "namespace qor::lang {", "namespace {\n"]
    c.append("const char16_t* const kKeys[kMessageCount] = {")
    c += [f"    {literal(e['key'])}," for e in table]
    c.append("};\n")
    c.append("const unsigned char kArity[kMessageCount] = {")
    c.append("    " + ", ".join(str(e["arity"]) for e in table))
    c.append("};\n")
    c.append("const char16_t* const kCatalogueNames[kCatalogueCount] = {")
    c.append("    " + ", ".join(literal(l) for l in LOCALES) + "};\n")
    for loc in LOCALES:
        c.append(f"const char16_t* const kTexts_{loc}[kMessageCount] = {{")
        for e in table:
            t = e["texts"].get(loc)
            c.append(f"    {literal(t) if t is not None else 'nullptr'},")
        c.append("};\n")
    c.append("const char16_t* const* const kCatalogues[kCatalogueCount] = {")
    c.append("    " + ", ".join(f"kTexts_{l}" for l in LOCALES) + "};\n")
    c.append("}  // namespace\n")
    c.append("QStringView messageKeyName(int index) { return kKeys[index]; }")
    c.append("int messageArity(int index) { return kArity[index]; }")
    c.append("QStringView catalogueName(int catalogue) { return kCatalogueNames[catalogue]; }")
    c.append("const char16_t* catalogueText(int catalogue, int index) {")
    c.append("  return kCatalogues[catalogue][index];")
    c.append("}\n")
    c.append("}  // namespace qor::lang")
    write(out / "message_table.cpp", c)

    # --- the accessors
    a = [header, "#pragma once\n", "#include <QString>\n#include <QStringList>\n#include <QStringView>\n"]
    a.append('#include "l10n/locale.h"\n')
    a.append("namespace qor {\n")
    a.append("// One accessor per message key. Instances hold nothing: every accessor looks its key up")
    a.append("// in the catalogue of the current locale at the moment of the call and falls back to")
    a.append("// the English text. Keys that are C++ words carry a trailing underscore (delete_()).")
    a.append("class AppLocalizations {")
    a.append(" public:")
    a.append("  // Loads a locale (its text form, e.g. \"ja_JP\" or \"zh_cn\") and makes a new")
    a.append("  // instance current. A locale without a catalogue still becomes current.")
    a.append("  static AppLocalizations& load(QStringView localeName);")
    a.append("  static AppLocalizations& load(const lang::LocaleId& locale);")
    a.append("  // Loads the platform's locale, mapped onto the catalogue names.")
    a.append("  static AppLocalizations& loadPlatform();")
    a.append("  // The current instance; before any load, one that answers in English.")
    a.append("  static AppLocalizations& current();\n")
    a.append("  // Run-time key lookup: the text of a key in the current catalogue, else the key.")
    a.append("  QString text(QStringView key) const;")
    a.append("  // Lookup with an explicit English default and arguments.")
    a.append("  QString lookup(const QString& defaultText, QStringView key, const QStringList& args = {}) const;\n")
    a += [f"  {signature(e)};" for e in table]
    a.append("};\n")
    a.append("// The current localisation of the process.")
    a.append("AppLocalizations& l10n();\n")
    a.append("}  // namespace qor")
    write(out / "app_localizations.h", a)

    b = [header, '#include "l10n/app_localizations.h"\n', '#include "l10n/messages.h"\n', "namespace qor {\n"]
    b += definitions("AppLocalizations", table, lambda i, e: f"lang::message({i}, {{{arg_list(e)}}})")
    b.append("\n}  // namespace qor")
    write(out / "app_localizations.cpp", b)

    # --- the QML view of the accessors
    q = [header, "#pragma once\n", "#include <QObject>\n#include <QString>\n#include <QtQml/qqmlregistration.h>\n",
         "namespace qor::lang {\n"]
    q.append("// The texts as QML sees them: a property per simple key, a method per parameterised")
    q.append("// key, and text(key) for run-time keys. Reached through the L10n singleton, whose")
    q.append("// change signal makes every binding that reads it evaluate again.")
    q.append("class QmlTexts : public QObject {")
    q.append("  Q_OBJECT")
    q.append("  QML_ANONYMOUS")
    q += [f"  Q_PROPERTY(QString {ident(e['key'])} READ {ident(e['key'])} CONSTANT)" for e in table if is_property(e)]
    q.append(" public:")
    q.append("  using QObject::QObject;")
    q.append("  Q_INVOKABLE QString text(const QString& key) const;")
    q += [f"  {'' if is_property(e) else 'Q_INVOKABLE '}{signature(e)};" for e in table]
    q.append("};\n")
    q.append("}  // namespace qor::lang")
    write(out / "qml_texts.h", q)

    r = [header, '#include "l10n/qml_texts.h"\n', '#include "l10n/app_localizations.h"\n', "namespace qor::lang {\n"]
    r.append("QString QmlTexts::text(const QString& key) const { return qor::l10n().text(key); }")
    r += definitions("QmlTexts", table, lambda i, e: f"qor::l10n().{ident(e['key'])}({forwarded(e)})")
    r.append("\n}  // namespace qor::lang")
    write(out / "qml_texts.cpp", r)


def main(argv):
    if len(argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    table = json.loads(Path(argv[1]).read_text(encoding="utf-8"))
    validate(table)
    generate(table, Path(argv[2]) / "l10n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
