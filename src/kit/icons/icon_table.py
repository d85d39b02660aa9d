#!/usr/bin/env python3
"""Writes the picture-name to codepoint table of the Material Icons font from the
codepoint map that the font's Debian package ships (SCSS variables)."""
import re
import sys

source, out = sys.argv[1], sys.argv[2]
pairs = {}
for name, code in re.findall(r'"([a-z0-9_]+)":\s*([0-9a-f]+)', open(source, encoding="utf-8").read()):
    pairs.setdefault(name, int(code, 16))
if len(pairs) < 1000:
    sys.exit(f"{source}: only {len(pairs)} icon names found")
lines = ["// Generated from the icon font's codepoint map; not edited by hand.",
         "#include \"kit/icons/icon_table.h\"",
         "namespace qor::kit {",
         "const IconEntry kIconTable[] = {"]
lines += [f'    {{"{n}", 0x{c:x}}},' for n, c in sorted(pairs.items())]
lines += ["};", f"const std::size_t kIconTableSize = {len(pairs)};", "}  // namespace qor::kit", ""]
open(out, "w", encoding="utf-8").write("\n".join(lines))
