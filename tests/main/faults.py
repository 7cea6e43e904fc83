#!/usr/bin/env python3
"""The app under faults, one scenario per run, each on a fresh back end: a damaged content cache, a
game server that accepts and never answers, a buy whose answer is lost, bad settings and a full
disk. Same options as scenarios.py; screenshots of each step are kept in FOLDER/NAME/."""

import json
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
from scenarios import price_of, run_one, visible_emojis
from vexamo_driver import App, check

STILL_TRYING = "Still trying... Please Standby."
CONNECTION_FAILED = "Internet connection failed.\nPlease retry."
STORAGE_FULL = "Not enough storage space.\nPlease free some space and retry."
RESTART = "Please restart Vexamo"


class Proxy:
    """tests/main/stall_proxy.py on a free loopback port, ended with the scenario."""

    def __init__(self, *arguments):
        script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "stall_proxy.py")
        self.process = subprocess.Popen([sys.executable, script, "--lifetime", "300"] + list(arguments),
                                        stdout=subprocess.PIPE, text=True)
        first = self.process.stdout.readline().split()
        check(len(first) == 2 and first[0] == "listening", "the proxy did not say where it listens")
        self.base = first[1]

    def stop(self):
        self.process.kill()
        self.process.wait()


def app_with(run, **changes):
    """An app on the scenario's back end with some settings changed."""
    session = run.session
    settings = dict(session.back_end.settings(session.work), **changes)
    app = App(session.options.app, settings, session.work)
    session.apps.append(app)
    return app


def booted_to_sign_in(app):
    app.channel.must(cmd="wait", name="login_facebook", timeout=120)
    state = app.channel.state()
    check(state["mode"] == "sign-in" and state["status"] != RESTART, "the boot went on: %r" % state["status"])
    return state


def heals_a_damaged_cache(run):
    app = run.session.start_app()
    booted_to_sign_in(app)
    app.quit()
    streams = os.path.join(run.session.work, "cache", "config_stream")

    def truncated(data):
        return data[:len(data) // 2]

    def flipped(data):
        middle = len(data) // 3
        return data[:middle] + bytes([data[middle] ^ 0x20]) + data[middle + 1:]

    damages = [("equip", "truncated", truncated), ("emoji", "emptied", lambda data: b""),
               ("txt_emoji", "one byte changed", flipped), ("equip", "another valid shape", lambda data: b'{"id": 1}')]
    for stream, how, damage in damages:
        path = os.path.join(streams, stream)
        with open(path, "rb") as original:
            whole = original.read()
        with open(path, "wb") as out:
            out.write(damage(whole))
        again = run.session.start_app()
        booted_to_sign_in(again)
        with open(path, "rb") as healed:
            check(healed.read() == whole, "the %s stream %s is fetched again" % (how, stream))
        check(again.channel.state()["dialog"] is None, "no message for a cache that healed")
        run.shot(again, "healed-" + stream)
        again.quit()


def reports_a_stalled_server_in_time(run):
    proxy = Proxy()
    try:
        app = app_with(run, server_url=proxy.base + "game/")
        channel = app.channel
        channel.must(cmd="wait", name="boot/loading_text", text=STILL_TRYING, timeout=10)
        run.shot(app, "still-trying")
        check(channel.state()["mode"] == "boot", "the app answers while it waits")
        # Three attempts of at most 9 s each.
        channel.must(cmd="wait", name="dialog", timeout=40)
        state = channel.state()
        check(state["dialog"] == CONNECTION_FAILED, "the connection message: %r" % state["dialog"])
        check(state["status"] == RESTART, "the boot stops: %r" % state["status"])
        run.shot(app, "reported")
        app.quit()
    finally:
        proxy.stop()


def a_buy_whose_answer_is_lost_shows_what_the_server_did(run):
    target = run.session.back_end.base.split("//", 1)[1].rstrip("/")
    proxy = Proxy("--target", target, "--stall-once", "player_emoji/buy_emoji")
    try:
        app = app_with(run, server_url=proxy.base + "game/")
        app.sign_in(run.session.options.sign_in)
        channel = app.channel
        channel.tap("btn_done")
        if channel.state()["dialog"]:
            channel.tap("dialog/ok")
        priced = {emoji_id: price for emoji_id, price in visible_emojis(channel).items() if price > 0}
        check(priced, "some emoji on the first screen has a price")
        emoji_id, price = min(priced.items(), key=lambda item: item[1])
        before = channel.state()["balance"]
        channel.tap("emoji_list/" + emoji_id)
        channel.must(cmd="tap", name="group_buy/buy")
        channel.must(cmd="wait", name="pop_ups/popup/text", text=STILL_TRYING, timeout=10)
        run.shot(app, "still-trying")
        channel.settle()
        run.shot(app, "bought")
        state = channel.state()
        check(state["balance"] == before - price, "the balance is the server's: %r" % state["balance"])
        check(state["balance_shown"] == before - price, "and so is the one on screen: %r" % state["balance_shown"])
        check(price_of(channel, emoji_id) == 0, "the emoji shows as owned")
        check(state["dialog"] is None, "one lost answer is no connection failure")
        check(not channel.visible("pop_ups/popup"), "the busy overlay is gone")
        app.quit()
    finally:
        proxy.stop()


def refuses_bad_settings(run):
    cases = [({"screen_width": 16384, "screen_height": 16384}, '"screen_height": must be a whole number from 1 to 8192'),
             (None, '"device": is given twice')]
    for settings, message in cases:
        path = os.path.join(run.session.work, "bad-settings.json")
        with open(path, "w") as out:
            if settings:
                json.dump(settings, out)
            else:
                out.write('{"device": "android", "device": "ios"}')
        done = subprocess.run([run.session.options.app, "--headless", "--settings", path], capture_output=True,
                              text=True, timeout=60, env=dict(os.environ, SDL_VIDEODRIVER="offscreen"))
        check(done.returncode == 1, "the app refuses to start: %d" % done.returncode)
        check(path in done.stderr and message in done.stderr, "the error names the file and key: %r" % done.stderr)


def full_disk_leaves_no_half_file(run):
    work = run.session.work
    streams = os.path.join(work, "cache", "config_stream")
    os.makedirs(streams)
    # /dev/full under the part file's name: a cache folder with no room for that file.
    os.symlink("/dev/full", os.path.join(streams, "emoji.part"))
    app = run.session.start_app()
    app.channel.must(cmd="wait", name="dialog", timeout=60)
    state = app.channel.state()
    check(state["dialog"] == STORAGE_FULL and state["status"] == RESTART, "the boot says so: %r" % state["dialog"])
    check(not os.path.lexists(os.path.join(streams, "emoji.part")), "no part file is left")
    check(not os.path.exists(os.path.join(streams, "emoji")), "and no half stream")
    run.shot(app, "cache-full")
    app.quit()

    app = run.session.start_app()
    app.sign_in(run.session.options.sign_in)
    channel = app.channel
    channel.tap("btn_done")
    if channel.state()["dialog"]:
        channel.tap("dialog/ok")
    desktop = os.path.join(work, "Desktop")
    os.makedirs(desktop, exist_ok=True)
    os.symlink("/dev/full", os.path.join(desktop, "emoji.jpg.part"))
    channel.tap("tab_bot/done")
    channel.tap("panel_done/gallery")
    check(channel.state()["dialog"] == STORAGE_FULL, "the share says so")
    check(not os.path.lexists(os.path.join(desktop, "emoji.jpg.part")), "no part file is left")
    check(not os.path.exists(os.path.join(desktop, "emoji.jpg")), "and no half picture")
    run.shot(app, "desktop-full")
    app.quit()


SCENARIOS = {scenario.__name__: scenario for scenario in (heals_a_damaged_cache, reports_a_stalled_server_in_time,
                                                           a_buy_whose_answer_is_lost_shows_what_the_server_did,
                                                           refuses_bad_settings, full_disk_leaves_no_half_file)}


def main():
    run_one(SCENARIOS, __doc__)


if __name__ == "__main__":
    main()
