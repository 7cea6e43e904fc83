#!/usr/bin/env python3
"""Answers the app's invitation dialog on the local back end's stand-in, as a browser would, with
plain HTTP: load the dialog page the app asked to open, send (or cancel) it, and follow the
redirect back to the app's loopback listener.

    scripts/invite.py --control 127.0.0.1:PORT [--cancel] --cookies FILE
    scripts/invite.py --url ADDRESS ...

With --control the address is the app's "browser_url" from its automation channel ("state"): the
app must be waiting for the dialog (Done on a friend's new avatar, or a friend picked who does
not use the app). The dialog is the signed-in user's, so FILE must hold the cookies that
scripts/sign-in.py --cookies kept for this app's sign-in.
"""

import argparse
import os
import sys
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from stand_in_browser import Browser, app_state_or_fail, fail, hidden_field


def address_from_app(control):
    address = app_state_or_fail("invite", control).get("browser_url")
    if not address or urllib.parse.urlsplit(address).path != "/social/dialog/apprequests":
        fail("invite", "the app is not waiting for an invitation dialog (browser_url %r)" % address)
    return address


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    source = parser.add_mutually_exclusive_group(required=True)
    source.add_argument("--control", help="the app's automation channel, HOST:PORT")
    source.add_argument("--url", help="the dialog address the app opened")
    parser.add_argument("--cancel", action="store_true", help="cancel the dialog instead of sending")
    parser.add_argument("--cookies", required=True, help="the browser's cookies from the sign-in")
    options = parser.parse_args()

    address = options.url or address_from_app(options.control)
    browser = Browser("invite", options.cookies)
    status, location, page = browser.get(address)
    if status == 302 and location:
        pass  # the stand-in refused at once (for example someone who is not a friend)
    elif status != 200:
        browser.fail("the dialog page answered %d" % status)
    else:
        dialog = hidden_field(page, "dialog")
        if dialog is None:
            browser.fail("the dialog page has no dialog field")
        form = [("dialog", dialog), ("decision", "cancel" if options.cancel else "send")]
        status, location, _ = browser.post(urllib.parse.urljoin(address, "/social/dialog/apprequests"), form)
        if status != 302 or not location:
            browser.fail("the dialog's form was refused (%d)" % status)
    browser.follow_to_app(location)
    print("invite: %s" % ("cancelled" if options.cancel else "sent"))


if __name__ == "__main__":
    main()
