#!/usr/bin/env python3
"""Feature modules stand side by side on one floor: none includes another's headers,
links another's library or imports another's QML module.

A flow that crosses features goes through the layers below them (src/view's view
actions, src/models, src/actions). Prints each crossing as file:line and exits 1 when
there is one.
"""
import argparse
import os
import re
import sys

# Folder under src/ → the library and QML module it builds.
FEATURES = {
    "account": ("qor_account", "Qor.Account"),
    "dashboard": ("qor_dashboard", "Qor.Dashboard"),
    "shop": ("qor_shop", "Qor.Shop"),
    "support": ("qor_support", "Qor.Support"),
    "views": ("qor_views", "Qor.Views"),
}
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([A-Za-z_]+)/')
IMPORT = re.compile(r"^\s*import\s+(Qor\.[A-Za-z]+)\b")


def crossings(root):
    found = []
    for feature, (own_lib, own_module) in FEATURES.items():
        folder = os.path.join(root, "src", feature)
        others = {f: v for f, v in FEATURES.items() if f != feature}
        libs = {lib for lib, _ in others.values()}
        modules = {module for _, module in others.values()}
        for dirpath, dirnames, filenames in os.walk(folder):
            dirnames.sort()
            for name in sorted(filenames):
                path = os.path.join(dirpath, name)
                rel = os.path.relpath(path, root)
                if name.endswith((".h", ".cpp", ".hpp", ".cc")):
                    pattern = INCLUDE
                    wanted = lambda m: m.group(1) in others
                elif name.endswith(".qml"):
                    pattern = IMPORT
                    wanted = lambda m: m.group(1) in modules
                elif name == "CMakeLists.txt":
                    pattern = re.compile(r"\b(qor_[a-z]+)\b|\b(Qor\.[A-Za-z]+)\b")
                    wanted = lambda m: m.group(1) in libs or m.group(2) in modules
                else:
                    continue
                with open(path, encoding="utf-8") as f:
                    for number, line in enumerate(f, 1):
                        if name == "CMakeLists.txt":
                            line = line.split("#", 1)[0]
                        for m in pattern.finditer(line) if name == "CMakeLists.txt" else [pattern.match(line)]:
                            if m and wanted(m):
                                found.append(f"{rel}:{number}: {feature} reaches a sibling feature: {line.strip()}")
    return found


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
    root = os.path.abspath(ap.parse_args().root)
    found = crossings(root)
    for line in found:
        print(line)
    if found:
        print(f"{len(found)} crossing(s) between feature modules", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
