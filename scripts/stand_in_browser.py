"""A browser for the local back end's stand-in pages, with plain HTTP: the sign-in's consent page
and the invitation dialog (scripts/sign-in.py, scripts/invite.py). It follows only loopback http
addresses, never a redirect on its own, and keeps the stand-in's cookie in a file between runs,
the way a browser profile keeps it from the sign-in to a later dialog."""

import http.client
import http.cookies
import json
import os
import re
import socket
import sys
import urllib.parse


def fail(who, message):
    print("%s: %s" % (who, message), file=sys.stderr)
    sys.exit(1)


def app_state(control):
    """The running app's answer to "state" on its automation channel HOST:PORT."""
    host, _, port = control.rpartition(":")
    with socket.create_connection((host, int(port)), timeout=30) as connection:
        stream = connection.makefile("rw", encoding="utf-8")
        stream.write(json.dumps({"cmd": "state"}) + "\n")
        stream.flush()
        return json.loads(stream.readline())


def app_state_or_fail(who, control):
    """The app's state, or the script's end if the app refuses to give it."""
    state = app_state(control)
    if not state.get("ok"):
        fail(who, "the app refused state: " + state.get("error", "?"))
    return state


def hidden_field(page, name):
    """The value of a form's hidden field, or None."""
    found = re.search(r'name="%s" value="([^"]*)"' % re.escape(name), page)
    return found.group(1) if found else None


class Browser:
    def __init__(self, who, cookie_file=None):
        self.who = who
        self.cookie_file = cookie_file
        self.cookies = {}
        if cookie_file and os.path.exists(cookie_file):
            with open(cookie_file) as saved:
                self.cookies = json.load(saved)

    def fail(self, message):
        fail(self.who, message)

    def get(self, url):
        return self.request(url, "GET")

    def post(self, url, form):
        return self.request(url, "POST", urllib.parse.urlencode(form))

    def request(self, url, method, body=None):
        """(status, Location or None, page) of one request, without following a redirect."""
        parts = urllib.parse.urlsplit(url)
        if parts.scheme != "http" or parts.hostname not in ("127.0.0.1", "localhost", "::1"):
            self.fail("only plain HTTP on loopback is followed, not " + url)
        origin = "%s:%d" % (parts.hostname, parts.port or 80)
        headers = {"Content-Type": "application/x-www-form-urlencoded"} if body is not None else {}
        cookie = self.cookie_header(origin, parts.path or "/")
        if cookie:
            headers["Cookie"] = cookie
        connection = http.client.HTTPConnection(parts.hostname, parts.port or 80, timeout=30)
        connection.request(method, (parts.path or "/") + ("?" + parts.query if parts.query else ""), body=body,
                           headers=headers)
        reply = connection.getresponse()
        self.keep_cookies(origin, reply.headers.get_all("Set-Cookie") or [])
        return reply.status, reply.getheader("Location"), reply.read().decode("utf-8", "replace")

    def cookie_header(self, origin, path):
        kept = self.cookies.get(origin, {})
        return "; ".join("%s=%s" % (name, value) for name, (value, prefix) in sorted(kept.items())
                         if path.startswith(prefix))

    def keep_cookies(self, origin, lines):
        if not lines:
            return
        kept = self.cookies.setdefault(origin, {})
        for line in lines:
            parsed = http.cookies.SimpleCookie()
            parsed.load(line)
            for name, morsel in parsed.items():
                kept[name] = (morsel.value, morsel["path"] or "/")
        if self.cookie_file:
            with open(self.cookie_file, "w") as saved:
                json.dump(self.cookies, saved)

    def follow_to_app(self, location):
        """Hands a redirect's address to the app's loopback listener, as the browser would."""
        if not location:
            self.fail("the page sent no redirect back to the app")
        status, _, _ = self.get(location)
        if status != 200:
            self.fail("the app's listener answered %d at %s" % (status, location))
