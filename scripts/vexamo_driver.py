"""Drives the real programs as a user would: a fresh back end, the app headless on its automation
channel (docs/automation.md), and the scripted sign-in. Used by the end-to-end scenarios
(tests/main), the scripted tour of the run command and the screenshot gallery."""

import json
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


class Channel:
    def __init__(self, address, log=True):
        host, _, port = address.rpartition(":")
        self.address = address
        self.log = log
        self.screen = None
        self.stream = socket.create_connection((host, int(port)), timeout=180).makefile("rw", encoding="utf-8")

    def ask(self, **request):
        self.stream.write(json.dumps(request) + "\n")
        self.stream.flush()
        line = self.stream.readline()
        check(line, "the app closed its channel on %s" % json.dumps(request))
        reply = json.loads(line)
        if self.log:
            print("%s -> %s" % (json.dumps(request), json.dumps(reply, ensure_ascii=False)[:300]), flush=True)
        return reply

    def must(self, **request):
        reply = self.ask(**request)
        check(reply.get("ok"), "%s refused: %s" % (json.dumps(request), reply.get("error")))
        return reply

    def state(self):
        return self.must(cmd="state")

    def settle(self):
        self.must(cmd="idle", timeout=120)

    def wait_until(self, what, probe, timeout=120):
        """The app's first state that `probe` takes, or a failure naming `what` after `timeout` s."""
        deadline = time.monotonic() + timeout
        logging, self.log = self.log, False
        try:
            while True:
                state = self.state()
                if probe(state):
                    return state
                check(time.monotonic() < deadline, "gave up after %d s waiting for %s" % (timeout, what))
                time.sleep(0.05)
        finally:
            self.log = logging

    def tap(self, name):
        self.must(cmd="tap", name=name)
        self.settle()

    def visible(self, name):
        """Shown and at least partly on the screen (a bar slid away is still shown, below it)."""
        reply = self.ask(cmd="find", name=name)
        if not (reply.get("ok") and reply.get("visible")):
            return False
        width, height = self.screen_size()
        bounds = reply["bounds"]
        return (bounds["x"] < width and bounds["x"] + bounds["width"] > 0 and bounds["y"] < height
                and bounds["y"] + bounds["height"] > 0)

    def screen_size(self):
        if not self.screen:
            path = os.path.join(tempfile.gettempdir(), "vexamo-size-%d.png" % os.getpid())
            reply = self.must(cmd="screenshot", path=path)
            os.remove(path)
            self.screen = (reply["width"], reply["height"])
        return self.screen

    def screenshot(self, path):
        self.must(cmd="screenshot", path=path)


class BackEnd:
    """vexamo-server on a free loopback port over the given content, with its own data folder."""

    def __init__(self, server, content, data):
        self.process = subprocess.Popen([server, "--content", content, "--data", data], stdout=subprocess.PIPE,
                                        text=True)
        first = self.process.stdout.readline().split()
        check(len(first) == 2 and first[0] == "listening", "the back end did not say where it listens")
        self.base = first[1]

    def settings(self, work):
        return {"server_url": self.base + "game/", "server_static_url": self.base + "static/",
                "social_auth_url": self.base + "social/", "social_graph_url": self.base + "social/",
                "store_url": self.base + "store/",
                "cache_dir": os.path.join(work, "cache"), "data_dir": os.path.join(work, "data")}

    def stop(self):
        self.process.send_signal(signal.SIGTERM)
        self.process.wait(timeout=60)


class App:
    """One run of `vexamo --headless --control 127.0.0.1:0` with a settings file; the user's
    folders (cache, data, documents, desktop) live under `work`, so a second run finds them."""

    def __init__(self, binary, settings, work, log=True, window=False):
        settings_file = os.path.join(work, "settings.json")
        with open(settings_file, "w") as out:
            json.dump(settings, out)
        environment = dict(os.environ, HOME=work, XDG_CONFIG_HOME=os.path.join(work, "config"),
                           XDG_DATA_HOME=os.path.join(work, "share"), XDG_CACHE_HOME=os.path.join(work, "cache-home"))
        command = [binary, "--control", "127.0.0.1:0", "--settings", settings_file]
        # A window needs a display (xvfb-run gives one); its pages are answered by the stand-in
        # browser, so the desktop's own browser is told to do nothing. Otherwise the offscreen driver.
        if window:
            quiet = os.path.join(work, "no-browser")
            os.makedirs(quiet, exist_ok=True)
            opener = os.path.join(quiet, "xdg-open")
            with open(opener, "w") as out:
                out.write("#!/bin/sh\nexit 0\n")
            os.chmod(opener, 0o755)
            environment["PATH"] = quiet + os.pathsep + environment.get("PATH", "")
        else:
            environment["SDL_VIDEODRIVER"] = "offscreen"
            command.insert(1, "--headless")
        self.work = work
        self.process = subprocess.Popen(command, stdout=subprocess.PIPE, text=True, env=environment)
        first = self.process.stdout.readline().split()
        check(len(first) == 2 and first[0] == "control" and first[1].startswith("127.0.0.1:"),
              "the app's first line names its channel, got %r" % first)
        self.channel = Channel(first[1], log)
        # The device's browser profile: the stand-in's dialogs need the cookie of the sign-in.
        self.cookies = os.path.join(work, "browser-cookies.json")

    def sign_in(self, sign_in_script, user=None):
        """From the boot to the menu, through the stand-in's consent page."""
        channel = self.channel
        channel.must(cmd="wait", name="login_facebook", timeout=180)
        channel.settle()
        channel.tap("login_facebook")
        command = [sys.executable, sign_in_script, "--control", channel.address, "--cookies", self.cookies]
        if user:
            command += ["--user", user]
        subprocess.run(command, check=True, timeout=180)
        self.wait_for_menu()

    def answer_invitation(self, sign_in_script, send=True):
        """Sends or cancels the invitation dialog the app waits for, with the sign-in's browser."""
        invite = os.path.join(os.path.dirname(os.path.abspath(sign_in_script)), "invite.py")
        command = [sys.executable, invite, "--control", self.channel.address, "--cookies", self.cookies]
        if not send:
            command.append("--cancel")
        subprocess.run(command, check=True, timeout=180)
        self.channel.settle()

    def wait_for_menu(self):
        self.channel.must(cmd="wait", name="menu", timeout=180)
        self.channel.settle()

    def quit(self):
        self.channel.must(cmd="quit")
        check(self.process.wait(timeout=120) == 0, "the app ended cleanly")
        self.process = None

    def kill(self):
        if self.process:
            self.process.kill()
            self.process.wait()


class Session:
    """A fresh back end and a work folder for one scenario; apps are started on it one at a time."""

    def __init__(self, options, work=None):
        self.options = options
        self.keep = work is not None
        self.work = work or tempfile.mkdtemp(prefix="vexamo-run-")
        os.makedirs(self.work, exist_ok=True)
        self.back_end = BackEnd(options.server, options.content, os.path.join(self.work, "server"))
        self.back_ends = 1
        self.apps = []

    def replace_back_end(self):
        """A fresh back end, with data of its own, for the apps started from now on."""
        self.back_end.stop()
        self.back_ends += 1
        self.back_end = BackEnd(self.options.server, self.options.content,
                                os.path.join(self.work, "server-%d" % self.back_ends))

    def start_app(self, log=True, folder=None, settings=None, window=False):
        """An app on this back end; `folder` gives another user's device its own folders,
        `settings` further keys of its settings file, `window` a real window instead of none."""
        work = os.path.join(self.work, folder) if folder else self.work
        os.makedirs(work, exist_ok=True)
        app = App(self.options.app, dict(self.back_end.settings(work), **(settings or {})), work, log, window)
        self.apps.append(app)
        return app

    def close(self):
        for app in self.apps:
            app.kill()
        self.back_end.stop()
        if not self.keep:
            shutil.rmtree(self.work, ignore_errors=True)


def add_program_options(parser):
    for name in ("--app", "--server", "--content", "--sign-in"):
        parser.add_argument(name, required=True)
