#!/usr/bin/python3
"""The orders list through the accessibility bus alone: signed in as the account with
a waiting and an opening order, the Orders row of the account page is pressed, the
cards are read by their accessible names, the waiting order is cancelled by its Cancel
button's press action, and the list reads the panel again by the sheet's Refresh.

    orders_test.py --bin BUILD/bin --deployment deploy/local.json --dialect v2board
"""

import sys

from atspi_walk import BUTTON_ROLES, WalkError, run_road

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
    def steps(session):
        sign_in_as(session, EMAIL, PASSWORD)
        orders_road(session)
    return run_road("the orders list and a cancellation through the accessibility bus", steps, default_timeout=150)


if __name__ == "__main__":
    sys.exit(main())
