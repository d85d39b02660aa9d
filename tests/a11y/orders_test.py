#!/usr/bin/python3
"""The orders list through the accessibility bus alone: signed in as the account with
a waiting and an opening order, the Orders row of the account page is pressed, the
cards are read by their accessible names, the waiting order is cancelled by its Cancel
button's press action, and the list reads the panel again by the sheet's Refresh.

    orders_test.py --bin BUILD/bin --deployment deploy/local.json --dialect v2board
"""

import argparse
import signal
import sys

from atspi_walk import BUTTON_ROLES, Session, WalkError

EMAIL = "second@qor.test"
PASSWORD = "second123456"


def sign_in_as(session, email, password):
    field = session.wait_for(name="Email", roles=("text", "entry"), timeout=30)
    secret = session.wait_for(name="Password", roles=("password text",))
    login = session.wait_for(name="Login", roles=BUTTON_ROLES, enabled=True, timeout=30)
    session.set_text(field, email)
    session.set_text(secret, password)
    session.press(login)
    session.wait_for(name="Home", roles=("page tab",), timeout=30)


def orders_road(session):
    session.press(session.wait_for(name="My Profile", roles=("page tab",), timeout=30))
    session.press(session.wait_for(name="Orders", roles=("list item",), timeout=30, showing=False))
    # Each card's status is read by its name, its trade number row is a button.
    session.wait_for(name="Waiting payment", timeout=30)
    session.wait_for(name="Opening service", timeout=10)
    trade = [a for a in session.find_all(roles=BUTTON_ROLES) if a.name.startswith("Trade number: 2026")]
    if len(trade) != 2:
        raise WalkError("%d trade number rows instead of 2" % len(trade))
    # Only the waiting order offers Pay and Cancel; the buttons say which order.
    cancel = session.wait_for(name="Cancel", roles=BUTTON_ROLES, enabled=True, timeout=10)
    session.wait_for(name="Pay", roles=BUTTON_ROLES, enabled=True, timeout=10)
    if "Trade number: 2026" not in cancel.description:
        raise WalkError("Cancel does not say its order: %r" % cancel.description)
    session.press(cancel)
    session.wait_for(name="Canceled", timeout=30)
    session.wait_gone(name="Pay", roles=BUTTON_ROLES, timeout=10)
    session.press(session.wait_for(name="Refresh", roles=BUTTON_ROLES, enabled=True, timeout=10))
    session.wait_for(name="Canceled", timeout=10)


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
                sign_in_as(session, EMAIL, PASSWORD)
                orders_road(session)
            except WalkError:
                print("--- tree ---\n" + session.dump(), file=sys.stderr)
                print("--- qor output ---\n" + session.app_log(), file=sys.stderr)
                raise
    except WalkError as e:
        print("FAIL: %s" % e, file=sys.stderr)
        return 1
    finally:
        signal.alarm(0)
    print("PASS: the orders list and a cancellation through the accessibility bus (%s)" % args.dialect)
    return 0


if __name__ == "__main__":
    sys.exit(main())
