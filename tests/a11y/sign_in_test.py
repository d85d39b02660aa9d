#!/usr/bin/python3
"""Signs in to the real application through the accessibility bus alone: the fields and
the Login button are found by their accessible names, the fields are typed into, the
button is pressed through its accessibility action, and the home shell must appear.

    sign_in_test.py --bin BUILD/bin --deployment deploy/local.json --dialect v2board
"""

import argparse
import signal
import sys

from atspi_walk import BUTTON_ROLES, Session, WalkError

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
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", required=True, help="the build's bin directory (qor, qor_test_panel)")
    parser.add_argument("--deployment", required=True, help="the deployment file compiled into qor")
    parser.add_argument("--dialect", default="v2board", choices=("v2board", "ppanel"))
    parser.add_argument("--timeout", type=int, default=150, help="seconds for the whole run")
    args = parser.parse_args()

    # A bound on the whole run that still leaves time to stop what was started.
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
            except WalkError:
                print("--- qor output ---\n" + session.app_log(), file=sys.stderr)
                raise
    except WalkError as e:
        print("FAIL: %s" % e, file=sys.stderr)
        return 1
    finally:
        signal.alarm(0)
    print("PASS: signed in through the accessibility bus (%s)" % args.dialect)
    return 0


if __name__ == "__main__":
    sys.exit(main())
