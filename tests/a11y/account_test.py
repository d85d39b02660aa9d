#!/usr/bin/python3
"""The account page through the accessibility bus alone: signed in, the account
destination is chosen by its page tab, the user card and the support menu are read by
their accessible names, and logout is pressed and confirmed through accessibility
actions until only the sign-in page is left.

    account_test.py --bin BUILD/bin --deployment deploy/local.json --dialect v2board
"""

import sys

from atspi_walk import BUTTON_ROLES, run_road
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
    def steps(session):
        sign_in(session)
        account_road(session)
    return run_road("the account page and logout through the accessibility bus", steps, default_timeout=150)


if __name__ == "__main__":
    sys.exit(main())
