#!/usr/bin/env python3
"""Completes the app's web sign-in on the local back end's stand-in consent page, as a browser
would, with plain HTTP: load the page the app asked to open, pick a demo user, allow, and follow
the redirect back to the app's loopback listener.

    scripts/sign-in.py --control 127.0.0.1:PORT [--user ID] [--deny] [--permission NAME ...]
                       [--cookies FILE]
    scripts/sign-in.py --url ADDRESS ...

With --control the address comes from the running app's automation channel ("state"); the app
must be showing the sign-in and have been asked to sign in (tap "login_facebook" first). With
--cookies the stand-in's browser cookie is kept in FILE, so that scripts/invite.py can answer a
later invitation dialog as the same signed-in browser.
"""

import argparse
import os
import sys
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from stand_in_browser import Browser, app_state_or_fail, fail, hidden_field


def address_from_app(control):
    state = app_state_or_fail("sign-in", control)
    if not state.get("sign_in_url"):
        fail("sign-in", "the app is not waiting for a sign-in (mode " + str(state.get("mode")) + ")")
    return state["sign_in_url"]


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    source = parser.add_mutually_exclusive_group(required=True)
    source.add_argument("--control", help="the app's automation channel, HOST:PORT")
    source.add_argument("--url", help="the sign-in address the app opened")
    parser.add_argument("--user", default="100001", help="the stand-in's demo user id")
    parser.add_argument("--deny", action="store_true", help="decline instead of allowing")
    parser.add_argument("--permission", action="append",
                        help="a permission to leave ticked (default: every one asked for)")
    parser.add_argument("--cookies", help="a file that keeps the browser's cookies")
    options = parser.parse_args()

    address = options.url or address_from_app(options.control)
    scope = urllib.parse.parse_qs(urllib.parse.urlsplit(address).query).get("scope", [""])[0]
    permissions = options.permission or [name for name in scope.split(",") if name]

    browser = Browser("sign-in", options.cookies)
    status, location, page = browser.get(address)
    if status == 302 and location:
        pass  # the stand-in answered at once (for example a refused request)
    elif status != 200:
        browser.fail("the consent page answered %d" % status)
    else:
        request = hidden_field(page, "request")
        if request is None:
            browser.fail("the consent page has no request field")
        form = [("request", request), ("user", options.user), ("decision", "deny" if options.deny else "allow")]
        form += [("permission", name) for name in permissions]
        status, location, _ = browser.post(urllib.parse.urljoin(address, "/social/oauth/authorize"), form)
        if status != 302 or not location:
            browser.fail("the consent form was refused (%d)" % status)
    browser.follow_to_app(location)
    print("sign-in: %s as user %s" % ("declined" if options.deny else "signed in", options.user))


if __name__ == "__main__":
    main()
