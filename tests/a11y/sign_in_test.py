#!/usr/bin/python3
"""Signs in to the real application through the accessibility bus alone: the fields and
the Login button are found by their accessible names, the fields are typed into, the
button is pressed through its accessibility action, and the home shell must appear.

    sign_in_test.py --bin BUILD/bin --deployment deploy/local.json --dialect v2board
"""

import sys

from atspi_walk import BUTTON_ROLES, WalkError, run_road

EMAIL = "demo@qor.test"
PASSWORD = "demo123456"


def sign_in(session):
    email = session.wait_for(name="Email", roles=("text", "entry"), timeout=30)
    password = session.wait_for(name="Password", roles=("password text",))
    # The button is enabled once the remote configuration has loaded.
    login = session.wait_for(name="Login", roles=BUTTON_ROLES, enabled=True, timeout=30)
    session.set_text(email, EMAIL)
    session.set_text(password, PASSWORD)
    if session.text_of(email) != EMAIL:
        raise WalkError("the e-mail field holds %r" % session.text_of(email))
    session.press(login)
    # The home shell: its side bar's first destination and the page it shows.
    session.wait_for(name="Home", roles=("page tab",), timeout=30)
    session.wait_for(name="Home", roles=("panel",), timeout=30)
    # The sign-in page has left the tree.
    session.wait_gone(name="Login", roles=BUTTON_ROLES, timeout=10)


def main():
    def steps(session):
        sign_in(session)
    return run_road("signed in through the accessibility bus", steps, default_timeout=150)


if __name__ == "__main__":
    sys.exit(main())
