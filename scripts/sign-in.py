#!/usr/bin/env python3
"""Completes the app's web sign-in on the local back end's stand-in consent page, as a browser
would, with plain HTTP: load the page the app asked to open, pick a demo user, allow, and follow
the redirect back to the app's loopback listener.

    scripts/sign-in.py --control 127.0.0.1:PORT [--user ID] [--deny] [--permission NAME ...]
    scripts/sign-in.py --url ADDRESS ...

With --control the address comes from the running app's automation channel ("state"); the app
must be showing the sign-in and have been asked to sign in (tap "login_facebook" first).
"""

import argparse
import http.client
import json
import re
import socket
import sys
import urllib.parse


def fail(message):
    print("sign-in: " + message, file=sys.stderr)
    sys.exit(1)


def address_from_app(control):
    host, _, port = control.rpartition(":")
    with socket.create_connection((host, int(port)), timeout=30) as connection:
        stream = connection.makefile("rw", encoding="utf-8")
        stream.write(json.dumps({"cmd": "state"}) + "\n")
        stream.flush()
        state = json.loads(stream.readline())
    if not state.get("ok"):
        fail("the app refused state: " + state.get("error", "?"))
    if not state.get("sign_in_url"):
        fail("the app is not waiting for a sign-in (mode " + str(state.get("mode")) + ")")
    return state["sign_in_url"]


def loopback_connection(url):
    parts = urllib.parse.urlsplit(url)
    if parts.scheme != "http" or parts.hostname not in ("127.0.0.1", "localhost", "::1"):
        fail("only plain HTTP on loopback is followed, not " + url)
    target = parts.path + ("?" + parts.query if parts.query else "")
    return http.client.HTTPConnection(parts.hostname, parts.port or 80, timeout=30), target


def request(url, method="GET", body=None):
    connection, target = loopback_connection(url)
    headers = {"Content-Type": "application/x-www-form-urlencoded"} if body is not None else {}
    connection.request(method, target, body=body, headers=headers)
    reply = connection.getresponse()
    return reply.status, reply.getheader("Location"), reply.read().decode("utf-8", "replace")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    source = parser.add_mutually_exclusive_group(required=True)
    source.add_argument("--control", help="the app's automation channel, HOST:PORT")
    source.add_argument("--url", help="the sign-in address the app opened")
    parser.add_argument("--user", default="100001", help="the stand-in's demo user id")
    parser.add_argument("--deny", action="store_true", help="decline instead of allowing")
    parser.add_argument("--permission", action="append",
                        help="a permission to leave ticked (default: every one asked for)")
    options = parser.parse_args()

    address = options.url or address_from_app(options.control)
    scope = urllib.parse.parse_qs(urllib.parse.urlsplit(address).query).get("scope", [""])[0]
    permissions = options.permission or [name for name in scope.split(",") if name]

    status, location, page = request(address)
    if status == 302 and location:
        pass  # the stand-in answered at once (for example a refused request)
    elif status != 200:
        fail("the consent page answered %d" % status)
    else:
        found = re.search(r'name="request" value="([^"]*)"', page)
        if not found:
            fail("the consent page has no request field")
        form = [("request", found.group(1)), ("user", options.user),
                ("decision", "deny" if options.deny else "allow")]
        form += [("permission", name) for name in permissions]
        authorize = urllib.parse.urljoin(address, "/social/oauth/authorize")
        status, location, _ = request(authorize, "POST", urllib.parse.urlencode(form))
        if status != 302 or not location:
            fail("the consent form was refused (%d)" % status)
    status, _, _ = request(location)
    if status != 200:
        fail("the app's listener answered %d at %s" % (status, location))
    print("sign-in: %s as user %s" % ("declined" if options.deny else "signed in", options.user))


if __name__ == "__main__":
    main()
