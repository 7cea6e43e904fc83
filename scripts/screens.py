#!/usr/bin/env python3
"""Regenerates the gallery of the app's screens in docs/screens/ from the real programs: a fresh
back end, the app headless, a new user signing in and walking every screen.

    scripts/screens.sh        (builds the release first, then runs this)
    scripts/screens.py --app ... --server ... --content ... --sign-in ... --out docs/screens
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from vexamo_driver import Failure, Session, add_program_options, check

SCREENS = []


def shot(channel, out, name, what, settle=True):
    if settle:
        channel.settle()
    channel.screenshot(os.path.join(out, name + ".png"))
    SCREENS.append((name, what))


def walk(session, out):
    app = session.start_app(log=False)
    channel = app.channel
    # Settling would wait for the boot to end, past the screen it is meant to show.
    shot(channel, out, "boot", "The boot screen, bringing the content cache in step", settle=False)
    channel.must(cmd="wait", name="login_facebook", timeout=180)
    shot(channel, out, "sign-in", "The sign-in")
    app.sign_in(session.options.sign_in)
    shot(channel, out, "create", "A new player makes the first avatar")
    channel.tap("btn_done")
    shot(channel, out, "login-message", "The daily login reward")
    channel.tap("dialog/ok")
    shot(channel, out, "emoji", "The emoji tab")
    for number in range(11, 60):
        reply = channel.ask(cmd="find", name="emoji_list/%d/price/text" % number)
        if reply.get("ok") and channel.visible("emoji_list/%d/price" % number):
            channel.tap("emoji_list/%d" % number)
            shot(channel, out, "buy-preview", "An emoji on trial, with the buy bar")
            channel.tap("group_buy/cancel")
            break
    channel.tap("tab_bot/pax")
    shot(channel, out, "pax", "The characters tab")
    channel.tap("tab_bot/equip")
    shot(channel, out, "equip", "The wardrobe")
    channel.tap("tab_bot/done")
    shot(channel, out, "done", "The done tab: sharing")
    channel.tap("btn_side_open")
    shot(channel, out, "drawer", "The side drawer")
    channel.tap("side_drawer/language")
    shot(channel, out, "language", "The language page")
    channel.tap("dialog_language/close")
    if not channel.visible("side_drawer/edit"):
        channel.tap("btn_side_open")
    channel.tap("side_drawer/edit")
    shot(channel, out, "editor", "Editing the own avatar")
    app.quit()

    # The sign-in is kept: the next start goes straight to the menu.
    again = session.start_app(log=False)
    again.wait_for_menu()
    if again.channel.state()["dialog"]:
        again.channel.tap("dialog/ok")
    shot(again.channel, out, "welcome", "A returning player's welcome")
    again.quit()


def write_index(out):
    with open(os.path.join(out, "README.md"), "w") as index:
        index.write("# The app's screens\n\nMade by `scripts/screens.sh` from the real programs on the sample "
                    "content (720 x 1280, headless).\n\n")
        for name, what in SCREENS:
            index.write("## %s\n\n![%s](%s.png)\n\n" % (what, what, name))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--out", required=True)
    add_program_options(parser)
    options = parser.parse_args()
    os.makedirs(options.out, exist_ok=True)
    session = Session(options)
    try:
        walk(session, options.out)
    except Failure as failure:
        print("screens: %s" % failure, file=sys.stderr)
        sys.exit(1)
    finally:
        session.close()
    write_index(options.out)
    print("screens: %d pictures in %s" % (len(SCREENS), options.out))


if __name__ == "__main__":
    main()
