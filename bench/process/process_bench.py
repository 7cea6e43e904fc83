#!/usr/bin/env python3
"""The whole app as `top` sees it (every thread of the process), drawing what changed against the
same app redrawing the whole screen every frame (the setting redraw = every-frame), in one run:

    process_bench.py --app ... --server ... --content ... --sign-in ... [--window] [--seconds S] [--rounds N]

Two apps on one fresh back end, one of each kind, each signed in as its own new user. On each screen
both are measured in turns, so a busy spell of the machine costs both alike. --window shows real
windows: run it under `xvfb-run -a -s "-screen 0 800x1400x24"`, a screen that holds the phone's
720 x 1280 unscaled (on a smaller one the window is fitted and shown whole); without it the apps run
headless. "drawn" and "shown" are the shares of 60 whole screens a second drawn and handed to the
window."""

import argparse
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
from vexamo_driver import Session, add_program_options, check

KINDS = ("changes", "every-frame")
USERS = {"changes": "100001", "every-frame": "100002"}
# Pixels of 60 whole screens a second.
SCREEN_RATE = 720 * 1280 * 60


def signed_in(session, kind, window):
    app = session.start_app(log=False, folder=kind, settings={"redraw": kind}, window=window)
    app.sign_in(session.options.sign_in, USERS[kind])
    app.channel.tap("btn_done")
    if app.channel.state()["dialog"]:
        app.channel.tap("dialog/ok")
    return app


def measure(app, seconds):
    """Processor share of one core, frames drawn a second and late frames over `seconds`."""
    first = app.channel.must(cmd="stats")
    time.sleep(seconds)
    last = app.channel.must(cmd="stats")
    wall = last["seconds"] - first["seconds"]
    return {"cpu": 100 * (last["cpu_seconds"] - first["cpu_seconds"]) / wall,
            "fps": (last["frames_drawn"] - first["frames_drawn"]) / wall,
            "late": last["frames_late"] - first["frames_late"],
            "share": (last["pixels_drawn"] - first["pixels_drawn"]) / wall / SCREEN_RATE,
            "shown": (last["pixels_presented"] - first["pixels_presented"]) / wall / SCREEN_RATE,
            "rss": last["resident_bytes"] / 2**20}


def drag_rate(app):
    """Frames drawn a second while a finger drags through the emoji list, one second down and one
    up, counted from just before each drag to just after it."""
    box = app.channel.must(cmd="find", name="emoji_list")["bounds"]
    x = box["x"] + box["width"] / 2
    top, bottom = box["y"] + box["height"] * 0.2, box["y"] + box["height"] * 0.8
    frames = late = cpu = wall = drawn = shown = 0
    for start, end in ((bottom, top), (top, bottom)):
        first = app.channel.must(cmd="stats")
        app.channel.must(cmd="drag", **{"from": [x, start]}, to=[x, end], duration=1)
        last = app.channel.must(cmd="stats")
        frames += last["frames_drawn"] - first["frames_drawn"]
        late += last["frames_late"] - first["frames_late"]
        cpu += last["cpu_seconds"] - first["cpu_seconds"]
        wall += last["seconds"] - first["seconds"]
        drawn += last["pixels_drawn"] - first["pixels_drawn"]
        shown += last["pixels_presented"] - first["pixels_presented"]
    app.channel.settle()
    return {"cpu": 100 * cpu / wall, "fps": frames / wall, "late": late, "share": drawn / wall / SCREEN_RATE,
            "shown": shown / wall / SCREEN_RATE, "rss": last["resident_bytes"] / 2**20}


def to_main(app):
    app.channel.tap("tab_bot/emoji")
    app.channel.tap("emoji_list/12")


def to_language(app):
    app.channel.tap("btn_side_open")
    app.channel.tap("side_drawer/language")
    app.channel.must(cmd="wait", name="dialog_language", timeout=30)


def from_language(app):
    app.channel.tap("dialog_language/close")


def to_done(app):
    app.channel.tap("tab_bot/done")


SCREENS = [
    ("main screen, avatar animating", to_main, None),
    ("emoji list dragged", None, drag_rate),
    ("language page", to_language, None),
    ("done tab, avatar animating", lambda app: (from_language(app), to_done(app)), None),
]


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    add_program_options(parser)
    parser.add_argument("--window", action="store_true", help="real windows (needs a display)")
    parser.add_argument("--seconds", type=float, default=10)
    parser.add_argument("--rounds", type=int, default=2)
    options = parser.parse_args()
    session = Session(options)
    try:
        apps = {kind: signed_in(session, kind, options.window) for kind in KINDS}
        load = os.getloadavg()[0]
        print("%s, load average %.1f on %d cores" % ("windows" if options.window else "headless", load,
                                                     os.cpu_count()))
        for kind, app in apps.items():
            print("%s presents %s" % (kind, app.channel.must(cmd="stats")["presenting"]))
        print("%-32s %-12s %8s %8s %6s %8s %8s %8s" % ("screen", "redraw", "cpu %", "frames/s", "late", "drawn",
                                                      "shown", "RSS MB"))
        for name, go, how in SCREENS:
            for app in apps.values():
                if go:
                    go(app)
                app.channel.settle()
            for _ in range(options.rounds):
                for kind, app in apps.items():
                    figures = how(app) if how else measure(app, options.seconds)
                    print("%-32s %-12s %8.1f %8.1f %6d %7.1f%% %7.1f%% %8.0f" % (name, kind, figures["cpu"],
                          figures["fps"], figures["late"], 100 * figures["share"], 100 * figures["shown"],
                          figures["rss"]), flush=True)
        for app in apps.values():
            app.quit()
    finally:
        session.close()


if __name__ == "__main__":
    main()
