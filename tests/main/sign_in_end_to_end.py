#!/usr/bin/env python3
"""Starts vexamo-server and `vexamo --headless --control 127.0.0.1:0` against it, waits for the
sign-in screen, signs in through scripts/sign-in.py and checks that the app hands over to the
main interface. Screenshots of the boot, sign-in and main screens are written to --out."""

import argparse
import json
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile


def check(condition, message):
    if not condition:
        print("FAILED: " + message, file=sys.stderr)
        sys.exit(1)


class Channel:
    def __init__(self, address):
        host, _, port = address.rpartition(":")
        self.stream = socket.create_connection((host, int(port)), timeout=120).makefile("rw", encoding="utf-8")

    def ask(self, **request):
        self.stream.write(json.dumps(request) + "\n")
        self.stream.flush()
        reply = json.loads(self.stream.readline())
        print("%s -> %s" % (json.dumps(request), json.dumps(reply)[:300]))
        return reply


def main():
    parser = argparse.ArgumentParser()
    for name in ("--app", "--server", "--content", "--sign-in", "--out"):
        parser.add_argument(name, required=True)
    options = parser.parse_args()
    shutil.rmtree(options.out, ignore_errors=True)
    os.makedirs(options.out)
    work = tempfile.mkdtemp(prefix="vexamo-e2e-")
    environment = dict(os.environ, HOME=work, SDL_VIDEODRIVER="offscreen")
    server = app = None
    try:
        server = subprocess.Popen([options.server, "--content", options.content, "--data", os.path.join(work, "server")],
                                  stdout=subprocess.PIPE, text=True)
        first = server.stdout.readline().split()
        check(len(first) == 2 and first[0] == "listening", "the back end did not say where it listens")
        base = first[1]
        settings = {"server_url": base + "game/", "server_static_url": base + "static/",
                    "social_auth_url": base + "social/", "social_graph_url": base + "social/",
                    "cache_dir": os.path.join(work, "cache"), "data_dir": os.path.join(work, "data")}
        settings_file = os.path.join(work, "settings.json")
        with open(settings_file, "w") as out:
            json.dump(settings, out)

        app = subprocess.Popen([options.app, "--headless", "--control", "127.0.0.1:0", "--settings", settings_file],
                               stdout=subprocess.PIPE, text=True, env=environment)
        first = app.stdout.readline().split()
        check(len(first) == 2 and first[0] == "control" and first[1].startswith("127.0.0.1:"),
              "the app's first line names its channel, got %r" % first)
        address = first[1]
        channel = Channel(address)

        check(channel.ask(cmd="screenshot", path=os.path.join(options.out, "boot.png"))["ok"], "boot screenshot")
        check(channel.ask(cmd="wait", name="login_facebook", timeout=120)["ok"], "the sign-in button shows")
        state = channel.ask(cmd="state")
        check(state["mode"] == "sign-in" and state["sign_in_url"] is None, "signing in, nothing opened yet")
        check(channel.ask(cmd="idle", timeout=60)["ok"], "quiet at the sign-in")
        check(channel.ask(cmd="screenshot", path=os.path.join(options.out, "sign-in.png"))["ok"], "sign-in screenshot")
        check(not channel.ask(cmd="find", name="loading_bar")["ok"], "the bar is gone")

        check(channel.ask(cmd="tap", name="login_facebook")["ok"], "tap the sign-in button")
        check(channel.ask(cmd="idle", timeout=60)["ok"], "quiet after the tap")
        check(channel.ask(cmd="state")["sign_in_url"], "the app asked for the consent page")
        subprocess.run([sys.executable, options.sign_in, "--control", address], check=True, timeout=120)

        check(channel.ask(cmd="wait", name="menu", timeout=120)["ok"], "the main interface is built")
        check(channel.ask(cmd="idle", timeout=60)["ok"], "quiet in the menu")
        state = channel.ask(cmd="state")
        check(state["mode"] in ("welcome", "normal") and state["tab"] == "emoji", "the menu starts on the emoji tab")
        check(state["player_id"] != "" and state["balance"] is not None and state["balance_shown"] is not None,
              "signed in with a player")
        check(not channel.ask(cmd="find", name="login_facebook")["ok"], "the button is gone")
        frame = channel.ask(cmd="find", name="emoji_frame")
        check(frame["ok"] and frame["visible"] and frame["bounds"]["width"] == 720 and frame["bounds"]["y"] == 0,
              "the emoji frame spans the screen at the top")
        check(channel.ask(cmd="screenshot", path=os.path.join(options.out, "main.png"))["ok"], "main screenshot")
        check(not channel.ask(cmd="launch")["ok"], "an unknown command is refused")
        check(channel.ask(cmd="quit")["ok"], "quit")
        check(app.wait(timeout=120) == 0, "the app ended cleanly")
        app = None
        print("screenshots in " + options.out)
    finally:
        if app:
            app.kill()
            app.wait()
        if server:
            server.send_signal(signal.SIGTERM)
            server.wait(timeout=60)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
