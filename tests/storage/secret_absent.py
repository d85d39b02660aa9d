#!/usr/bin/env python3
"""Fails when any given executable holds the configuration secret of a deployment
file as it stands (UTF-8), in UTF-16, or reversed, or is missing.

    secret_absent.py DEPLOYMENT.json EXECUTABLE...
"""

import json
import sys


def main():
    with open(sys.argv[1], encoding="utf-8") as f:
        secret = json.load(f)["configSecret"]
    forms = {
        "plain": secret.encode("utf-8"),
        "utf-16": secret.encode("utf-16-le"),
        "reversed": secret.encode("utf-8")[::-1],
        # Half of the secret is already too much to give away.
        "first half": secret.encode("utf-8")[:16],
    }
    failed = False
    for path in sys.argv[2:]:
        try:
            with open(path, "rb") as f:
                data = f.read()
        except OSError as e:
            print(f"{path}: cannot read: {e}")
            failed = True
            continue
        if len(data) < 4096:
            print(f"{path}: too small to be the built executable")
            failed = True
            continue
        for name, needle in forms.items():
            if needle in data:
                print(f"{path}: holds the configuration secret ({name})")
                failed = True
    if not failed:
        print("the configuration secret is in none of: " + ", ".join(sys.argv[2:]))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
