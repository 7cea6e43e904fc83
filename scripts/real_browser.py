"""Real browsers, headless, for the pages the app opens: Debian's Chromium over its DevTools
protocol (python3-websocket) and Firefox ESR over its Marionette protocol (a plain TCP socket).
Both load a page, click a button as a person would and say where they ended up. Each runs on its
own throwaway profile, which keeps the stand-in's cookie from the sign-in to a later dialog, the
way a user's browser does."""

import json
import os
import shutil
import socket
import subprocess
import tempfile
import time
import urllib.request

import websocket

START_TIMEOUT = 60
COMMAND_TIMEOUT = 60


class BrowserError(Exception):
    pass


def poll(what, timeout, probe, every=0.05):
    """probe's first true answer, or BrowserError naming `what` after `timeout` seconds."""
    deadline = time.monotonic() + timeout
    while True:
        answer = probe()
        if answer:
            return answer
        if time.monotonic() > deadline:
            raise BrowserError("gave up after %d s waiting for %s" % (timeout, what))
        time.sleep(every)


class RealBrowser:
    """What both browsers share: the process, its profile folder and the stop."""

    name = "browser"

    def __init__(self, command, profile):
        self.profile = profile
        self.log = open(os.path.join(profile, "browser.log"), "w+")
        self.process = subprocess.Popen(command, stdout=self.log, stderr=subprocess.STDOUT)

    def log_text(self):
        self.log.flush()
        self.log.seek(0)
        return self.log.read()

    def running(self):
        if self.process.poll() is not None:
            raise BrowserError("%s ended at start (status %s):\n%s" % (self.name, self.process.returncode,
                                                                        self.log_text()[-2000:]))
        return True

    def close(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=20)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.log.close()
        shutil.rmtree(self.profile, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.close()


class Chromium(RealBrowser):
    """Headless Chromium; its console (a page's policy refusals included) is kept in `console`."""

    name = "chromium"

    def __init__(self, binary="chromium"):
        profile = tempfile.mkdtemp(prefix="vexamo-chromium-")
        # Root has no user namespace sandbox in a container; the pages are our own loopback ones.
        super().__init__([binary, "--headless=new", "--no-sandbox", "--disable-gpu", "--no-first-run",
                          "--no-default-browser-check", "--remote-debugging-port=0",
                          "--user-data-dir=" + profile, "about:blank"], profile)
        self.console = []
        self.next_id = 0
        self.socket = websocket.create_connection(self.page_socket(), timeout=COMMAND_TIMEOUT,
                                                  suppress_origin=True)
        for domain in ("Page", "Runtime", "Log"):
            self.send(domain + ".enable")

    def page_socket(self):
        port_file = os.path.join(self.profile, "DevToolsActivePort")
        port = poll("Chromium's DevTools port", START_TIMEOUT,
                    lambda: self.running() and os.path.exists(port_file) and open(port_file).readline().strip())
        with urllib.request.urlopen("http://127.0.0.1:%s/json/list" % port, timeout=COMMAND_TIMEOUT) as reply:
            pages = [target for target in json.load(reply) if target["type"] == "page"]
        if not pages:
            raise BrowserError("Chromium has no page to drive")
        return pages[0]["webSocketDebuggerUrl"]

    def send(self, method, **params):
        """The result of one DevTools command; events that come first are kept."""
        self.next_id += 1
        asked = self.next_id
        self.socket.send(json.dumps({"id": asked, "method": method, "params": params}))
        while True:
            message = self.receive()
            if message.get("id") == asked:
                if "error" in message:
                    raise BrowserError("%s refused: %s" % (method, message["error"]))
                return message.get("result", {})

    def receive(self):
        message = json.loads(self.socket.recv())
        method = message.get("method")
        if method == "Log.entryAdded":
            self.console.append(message["params"]["entry"]["text"])
        elif method == "Runtime.consoleAPICalled":
            self.console.append(" ".join(str(arg.get("value", "")) for arg in message["params"]["args"]))
        return message

    def evaluate(self, expression):
        result = self.send("Runtime.evaluate", expression=expression, returnByValue=True)
        if "exceptionDetails" in result:
            raise BrowserError("the page could not run %s: %s" % (expression, result["exceptionDetails"]))
        return result["result"].get("value")

    def url(self):
        return self.evaluate("location.href")

    def open(self, url):
        result = self.send("Page.navigate", url=url)
        if result.get("errorText"):
            raise BrowserError("Chromium could not load %s: %s" % (url, result["errorText"]))
        self.wait_until_loaded(url)

    def wait_until_loaded(self, what):
        poll("%s to load" % what, COMMAND_TIMEOUT, lambda: self.evaluate("document.readyState") == "complete")

    def click(self, selector):
        """A press and release of the mouse's left button in the middle of the element."""
        box = self.evaluate("(() => { const e = document.querySelector(%s); if (!e) return null;"
                            " e.scrollIntoView(); const r = e.getBoundingClientRect();"
                            " return [r.x + r.width / 2, r.y + r.height / 2]; })()" % json.dumps(selector))
        if not box:
            raise BrowserError("no %s on %s" % (selector, self.url()))
        for kind in ("mousePressed", "mouseReleased"):
            self.send("Input.dispatchMouseEvent", type=kind, x=box[0], y=box[1], button="left", clickCount=1)

    def close(self):
        try:
            self.send("Browser.close")
        except (BrowserError, OSError, websocket.WebSocketException):
            pass
        self.socket.close()
        super().close()


class Firefox(RealBrowser):
    """Headless Firefox ESR, spoken to directly over Marionette (no geckodriver)."""

    name = "firefox"
    ELEMENT = "element-6066-11e4-a52e-4f735466cecf"

    def __init__(self, binary="firefox-esr"):
        profile = tempfile.mkdtemp(prefix="vexamo-firefox-")
        # Port 0: Marionette takes a free port and writes it to the profile's MarionetteActivePort.
        with open(os.path.join(profile, "user.js"), "w") as prefs:
            for name, value in (("marionette.port", 0), ("browser.shell.checkDefaultBrowser", False),
                                ("datareporting.policy.dataSubmissionEnabled", False),
                                ("browser.startup.homepage_override.mstone", "ignore"),
                                ("app.update.disabledForTesting", True)):
                prefs.write("user_pref(%s, %s);\n" % (json.dumps(name), json.dumps(value)))
        super().__init__([binary, "--headless", "--marionette", "--no-remote", "--profile", profile], profile)
        self.next_id = 0
        self.socket = socket.create_connection(("127.0.0.1", self.marionette_port()), timeout=COMMAND_TIMEOUT)
        self.buffer = b""
        hello = self.read_packet()
        if hello.get("marionetteProtocol") != 3:
            raise BrowserError("Firefox speaks Marionette protocol %r, not 3" % hello.get("marionetteProtocol"))
        self.send("WebDriver:NewSession", capabilities={"alwaysMatch": {"acceptInsecureCerts": False}})

    def marionette_port(self):
        port_file = os.path.join(self.profile, "MarionetteActivePort")
        return int(poll("Firefox's Marionette port", START_TIMEOUT,
                        lambda: self.running() and os.path.exists(port_file) and open(port_file).read().strip()))

    def read_packet(self):
        """One message: its length in decimal, a colon, then that many bytes of JSON."""
        while b":" not in self.buffer:
            self.fill()
        length, _, self.buffer = self.buffer.partition(b":")
        while len(self.buffer) < int(length):
            self.fill()
        body, self.buffer = self.buffer[:int(length)], self.buffer[int(length):]
        return json.loads(body)

    def fill(self):
        data = self.socket.recv(65536)
        if not data:
            raise BrowserError("Firefox closed its Marionette connection")
        self.buffer += data

    def send(self, command, **params):
        self.next_id += 1
        body = json.dumps([0, self.next_id, command, params]).encode()
        self.socket.sendall(str(len(body)).encode() + b":" + body)
        while True:
            kind, answered, error, result = self.read_packet()
            if kind == 1 and answered == self.next_id:
                if error:
                    raise BrowserError("%s refused: %s" % (command, error.get("message", error)))
                return result

    def url(self):
        return self.send("WebDriver:GetCurrentURL")["value"]

    def open(self, url):
        self.send("WebDriver:Navigate", url=url)

    def click(self, selector):
        found = self.send("WebDriver:FindElement", using="css selector", value=selector)["value"]
        self.send("WebDriver:ElementClick", id=found[self.ELEMENT])

    def close(self):
        try:
            self.send("Marionette:Quit")
        except (BrowserError, OSError):
            pass
        self.socket.close()
        super().close()


BROWSERS = {"chromium": Chromium, "firefox": Firefox}
