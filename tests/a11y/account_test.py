#!/usr/bin/python3
"""The account page through the accessibility bus alone: signed in, the account
destination is chosen by its page tab, the user card and the support menu are read by
their accessible names, and logout is pressed and confirmed through accessibility
actions until only the sign-in page is left.

    account_test.py --bin BUILD/bin --deployment deploy/local.json --dialect v2board
"""

import argparse
import signal
import sys

from atspi_walk import BUTTON_ROLES, Session, WalkError
from sign_in_test import EMAIL, sign_in


def account_road(session):
    session.press(session.wait_for(name="My Profile", roles=("page tab",), timeout=30))
    # The user card names the account; the menu's rows are list items with press actions.
    session.wait_for(name=EMAIL, timeout=30)
    session.wait_for(name="Help and support", roles=("heading",), timeout=10)
    # Rows below the fold are in the tree too, only not showing.
    for entry in ("Orders", "Invite management", "Change password"):
        session.wait_for(name=entry, roles=("list item",), timeout=10, showing=False)
    session.press(session.wait_for(name="Logout", roles=BUTTON_ROLES, enabled=True, timeout=10, showing=False))
    session.press(session.wait_for(name="Yes", roles=BUTTON_ROLES, enabled=True, timeout=10))
    session.wait_for(name="Login", roles=BUTTON_ROLES, timeout=30)
    session.wait_gone(name="Help and support", roles=("heading",), timeout=10)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", required=True, help="the build's bin directory (qor, qor_test_panel)")
    parser.add_argument("--deployment", required=True, help="the deployment file compiled into qor")
    parser.add_argument("--dialect", default="v2board", choices=("v2board", "ppanel"))
    parser.add_argument("--timeout", type=int, default=150, help="seconds for the whole run")
    args = parser.parse_args()

    def out_of_time(*_):
        raise WalkError("the run took longer than %d s" % args.timeout)
    signal.signal(signal.SIGALRM, out_of_time)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    signal.alarm(args.timeout)

    session = Session(args.bin, args.deployment, dialect=args.dialect)
    try:
        with session:
            try:
                sign_in(session)
                account_road(session)
            except WalkError:
                print("--- tree ---\n" + session.dump(), file=sys.stderr)
                print("--- qor output ---\n" + session.app_log(), file=sys.stderr)
                raise
    except WalkError as e:
        print("FAIL: %s" % e, file=sys.stderr)
        return 1
    finally:
        signal.alarm(0)
    print("PASS: the account page and logout through the accessibility bus (%s)" % args.dialect)
    return 0


if __name__ == "__main__":
    sys.exit(main())
