#!/usr/bin/env python3
"""The run command's tour on a machine without a display: a back end and the app headless, a demo
user of the social stand-in signs in, makes the first avatar, picks an emoji, tries on and buys an
item, and saves the picture to the gallery. Prints where the picture and the screenshots are.

    scripts/tour.py --app ... --server ... --content ... --sign-in ... --out FOLDER
"""

import argparse
import os
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from vexamo_driver import Failure, Session, add_program_options, check


def tour(session, out):
    app = session.start_app(log=False)
    channel = app.channel
    step = [0]

    def shot(what):
        step[0] += 1
        path = os.path.join(out, "%02d-%s.png" % (step[0], what.replace(" ", "-")))
        channel.screenshot(path)
        print("tour: %-40s %s" % (what, path), flush=True)

    channel.must(cmd="wait", name="login_facebook", timeout=180)
    channel.settle()
    shot("sign-in")
    app.sign_in(session.options.sign_in)
    shot("first avatar")
    channel.tap("btn_done")
    if channel.state()["dialog"]:
        channel.tap("dialog/ok")
    channel.tap("emoji_list/12")
    check(channel.state()["curr_emoji"] == "12", "the emoji is applied")
    shot("emoji picked")
    channel.tap("tab_bot/equip")
    for number in range(10001, 10300):
        reply = channel.ask(cmd="find", name="equip_list/%d/price/text" % number)
        if reply.get("ok") and channel.visible("equip_list/%d" % number) and int(reply["text"] or 0) > 0:
            channel.tap("equip_list/%d" % number)
            shot("trying on")
            channel.tap("group_buy/buy")
            shot("dressed")
            break
    channel.tap("tab_bot/done")
    channel.tap("panel_done/gallery")
    picture = os.path.join(session.work, "Desktop", "emoji.jpg")
    check(os.path.isfile(picture), "the picture was saved")
    shot("shared")
    app.quit()
    print("tour: the shared picture is %s" % picture)
    print("tour: the screenshots are in %s" % out)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--out", required=True)
    add_program_options(parser)
    options = parser.parse_args()
    os.makedirs(options.out, exist_ok=True)
    # The tour's folder is kept: the picture and the back end's data stay for the user to look at.
    work = os.path.join(options.out, "run")
    shutil.rmtree(work, ignore_errors=True)
    session = Session(options, work=work)
    try:
        tour(session, options.out)
    except Failure as failure:
        print("tour: %s" % failure, file=sys.stderr)
        sys.exit(1)
    finally:
        session.close()


if __name__ == "__main__":
    main()
