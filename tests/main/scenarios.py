#!/usr/bin/env python3
"""The app as a user meets it, one scenario per run, each on a fresh back end and a fresh app:

    scenarios.py --scenario NAME --out FOLDER --app ... --server ... --content ... --sign-in ...

Screenshots of each step are kept in FOLDER/NAME/."""

import argparse
import json
import os
import shutil
import sqlite3
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
from vexamo_driver import Failure, Session, add_program_options, check


class Run:
    def __init__(self, session, out):
        self.session = session
        self.out = out
        self.step = 0

    def shot(self, app, what):
        self.step += 1
        app.channel.screenshot(os.path.join(self.out, "%02d-%s.png" % (self.step, what)))

    def signed_in(self):
        """A new user through the boot and the sign-in, up to a usable menu."""
        app = self.session.start_app()
        self.shot(app, "boot")
        app.channel.must(cmd="wait", name="login_facebook", timeout=180)
        app.channel.settle()
        self.shot(app, "sign-in")
        app.sign_in(self.session.options.sign_in)
        state = app.channel.state()
        check(state["mode"] == "create" and state["tab"] == "equip", "a new player starts making the first avatar")
        self.new_balance = state["balance"]
        self.shot(app, "create")
        app.channel.tap("btn_done")
        self.created = app.channel.state()
        check(self.created["mode"] in ("welcome", "normal") and self.created["tab"] == "emoji",
              "the saved avatar leads to the emoji tab")
        self.shot(app, "menu")
        if self.created["dialog"]:
            app.channel.tap("dialog/ok")
        return app


def price_of(channel, emoji_id):
    reply = channel.ask(cmd="find", name="emoji_list/%s/price/text" % emoji_id)
    if not (reply.get("ok") and reply.get("visible")):
        return 0
    return int(reply["text"])


def visible_emojis(channel):
    """Ids of the emoji cells on screen, with their prices (0 for free or owned)."""
    found = {}
    for number in range(1, 100):
        emoji_id = str(number)
        reply = channel.ask(cmd="find", name="emoji_list/%s" % emoji_id)
        if reply.get("ok") and reply.get("visible"):
            found[emoji_id] = price_of(channel, emoji_id)
    return found


def signs_in(run):
    app = run.signed_in()
    check(run.created["dialog"], "the login message greets the new avatar")
    state = app.channel.state()
    check(state["curr_emoji"], "an emoji is shown")
    check(state["player_id"] != "" and state["balance"] is not None, "signed in with a player")
    check(state["places"].get("p1") == state["player_id"], "the user stands in the first place")
    check(not app.channel.ask(cmd="find", name="login_facebook")["ok"], "the sign-in button is gone")
    frame = app.channel.must(cmd="find", name="emoji_frame")
    check(frame["visible"] and frame["bounds"]["width"] == 720 and frame["bounds"]["y"] == 0,
          "the emoji frame spans the screen at the top")
    check(not app.channel.ask(cmd="launch")["ok"], "an unknown command is refused")
    check(not app.channel.ask(cmd="tap", name="no_such_control")["ok"], "an unknown control is refused")
    app.quit()


def picks_a_free_emoji(run):
    app = run.signed_in()
    channel = app.channel
    free = [emoji_id for emoji_id, price in visible_emojis(channel).items() if price == 0]
    check(free, "some emoji on the first screen is free")
    channel.tap("emoji_list/" + free[0])
    state = channel.state()
    check(state["curr_emoji"] == free[0] and state["prev_emoji"] == free[0], "the free emoji is applied")
    check(not channel.visible("group_buy/buy"), "nothing to buy")
    caption = channel.must(cmd="find", name="emoji_frame/caption")
    check(caption["text"], "the caption shows the emoji's text")
    run.shot(app, "free-emoji")
    app.quit()


def buys_an_emoji_and_keeps_it(run):
    app = run.signed_in()
    channel = app.channel
    priced = {emoji_id: price for emoji_id, price in visible_emojis(channel).items() if price > 0}
    check(priced, "some emoji on the first screen has a price")
    emoji_id, price = min(priced.items(), key=lambda item: item[1])
    before = channel.state()["balance"]
    run.player_id = channel.state()["player_id"]
    check(before >= price, "the new user can pay %d with %d" % (price, before))

    channel.tap("emoji_list/" + emoji_id)
    state = channel.state()
    check(state["curr_emoji"] == emoji_id and state["prev_emoji"] != emoji_id, "the emoji is on trial")
    check(channel.visible("group_buy/buy"), "the buy bar is up")
    run.shot(app, "trial")
    channel.tap("group_buy/buy")
    state = channel.state()
    check(state["balance"] == before - price, "the server took %d: %r" % (price, state["balance"]))
    check(state["balance_shown"] == before - price, "the display counted down to the balance")
    check(state["prev_emoji"] == emoji_id, "the bought emoji is applied")
    check(not channel.visible("group_buy/buy"), "the buy bar is gone")
    check(price_of(channel, emoji_id) == 0, "the bought cell shows no price")
    run.shot(app, "bought")
    app.quit()

    # A new start of the app on the same back end finds everything as it was, still signed in.
    again = run.session.start_app()
    again.wait_for_menu()
    state = again.channel.state()
    check(state["balance"] == before - price, "the balance is kept on the server")
    check(state["player_id"] == run.player_id, "the same player")
    check(price_of(again.channel, emoji_id) == 0, "the emoji is still owned")
    run.shot(again, "restarted")
    again.quit()


def fully_shown(channel, name):
    """On screen above the bottom band, where a tap reaches it."""
    reply = channel.ask(cmd="find", name=name)
    width, height = channel.screen_size()
    bounds = reply["bounds"]
    return reply.get("visible") and bounds["y"] >= 0 and bounds["y"] + bounds["height"] <= height * 0.92


def priced_emojis(channel):
    """The priced emoji cells fully shown on each people count's tab: id to (tab, price)."""
    found = {}
    for tab in ("1", "2", "3"):
        channel.tap("tab_emoji/" + tab)
        for emoji_id, price in visible_emojis(channel).items():
            if price > 0 and fully_shown(channel, "emoji_list/" + emoji_id):
                found[emoji_id] = (tab, price)
    return found


def buy_emoji(channel, tab, emoji_id):
    channel.tap("tab_emoji/" + tab)
    channel.tap("emoji_list/" + emoji_id)
    channel.tap("group_buy/buy")


def buys_coins_for_an_emoji(run):
    app = run.signed_in()
    channel = app.channel
    priced = priced_emojis(channel)
    check(len(priced) >= 2, "two emojis have a price: %r" % priced)
    # Spend on the dearest until the cheapest is out of reach, as a new user soon does.
    wanted = min(priced, key=lambda emoji_id: priced[emoji_id][1])
    tab, price = priced[wanted]
    for emoji_id, (other_tab, other_price) in sorted(priced.items(), key=lambda item: -item[1][1]):
        balance = channel.state()["balance"]
        if balance < price:
            break
        if emoji_id != wanted and other_price <= balance:
            buy_emoji(channel, other_tab, emoji_id)
    before = channel.state()["balance"]
    check(before < price, "%d coins are too few for emoji %s at %d" % (before, wanted, price))
    buy_emoji(channel, tab, wanted)
    check(channel.state()["balance"] == before and price_of(channel, wanted) > 0, "the buy was withdrawn")
    told = channel.must(cmd="find", name="dialog_confirm/message")["text"]
    check("%d more coins" % (price - before) in told, "the missing coins are told: %r" % told)
    run.shot(app, "short_of_coins")
    channel.tap("dialog_confirm/cancel")
    check(not channel.visible("coin_shop"), "Cancel only closes the question")
    buy_emoji(channel, tab, wanted)
    channel.tap("dialog_confirm/confirm")
    check(channel.visible("coin_shop/coins_500"), "the question's answer opens the shop")
    channel.tap("coin_shop/close")

    channel.tap("btn_zeny")
    check(channel.visible("coin_shop/coins_500"), "the coin display opens the shop")
    run.shot(app, "shop")
    channel.tap("coin_shop/coins_500")
    check(channel.visible("coin_confirm/buy"), "the pack asks to be confirmed")
    run.shot(app, "confirm")
    channel.tap("coin_confirm/buy")
    state = channel.state()
    check(state["balance"] == before + 500, "the server paid 500 coins: %r" % state["balance"])
    check(state["balance_shown"] == before + 500, "the display counted up to the balance")
    check(state["dialog"] is not None and "500" in state["dialog"], "the purchase is told: %r" % state["dialog"])
    run.shot(app, "bought_coins")
    channel.tap("dialog/ok")
    channel.tap("coin_shop/close")

    buy_emoji(channel, tab, wanted)
    state = channel.state()
    check(state["balance"] == before + 500 - price, "the emoji is bought with them: %r" % state["balance"])
    check(price_of(channel, wanted) == 0, "the emoji is owned")
    run.shot(app, "bought_emoji")
    app.quit()

def keeps_favourites_and_recent(run):
    app = run.signed_in()
    channel = app.channel
    shown = visible_emojis(channel)
    free = sorted((emoji_id for emoji_id, price in shown.items() if price == 0), key=int)
    check(len(free) >= 2, "two free emoji on the first screen")
    applied, marked = free[0], free[1]
    channel.tap("emoji_list/" + applied)
    channel.tap("emoji_list/%s/favourite" % marked)
    check(channel.state()["curr_emoji"] == applied, "the heart marks the emoji without choosing it")
    reply = channel.must(cmd="type", name="emoji_search", text="no such emoji at all")
    check(reply["text"] == "no such emoji at all", "the search takes the text")
    channel.settle()
    check(not visible_emojis(channel) and channel.visible("emoji_empty"), "an empty search says so")
    run.shot(app, "nothing-found")
    app.quit()

    again = run.session.start_app()
    again.wait_for_menu()  # the sign-in is kept
    channel = again.channel
    channel.tap("filter_favourite")
    check(set(visible_emojis(channel)) == {marked}, "the favourite is kept on the device")
    run.shot(again, "favourites")
    channel.tap("filter_recent")
    check(set(visible_emojis(channel)) == {applied}, "the emoji applied last is kept on the device")
    run.shot(again, "recent")
    again.quit()


def jpeg_size(path):
    """Width and height from a JPEG's frame header."""
    with open(path, "rb") as picture:
        data = picture.read()
    check(data[:2] == b"\xff\xd8", "%s is a JPEG" % path)
    at = 2
    while at + 9 < len(data):
        check(data[at] == 0xFF, "a JPEG marker at %d" % at)
        marker, length = data[at + 1], int.from_bytes(data[at + 2:at + 4], "big")
        if marker in (0xC0, 0xC1, 0xC2):
            return int.from_bytes(data[at + 7:at + 9], "big"), int.from_bytes(data[at + 5:at + 7], "big")
        at += 2 + length
    raise Failure("%s has no frame header" % path)


def tries_on_and_buys_a_wardrobe_item(run):
    app = run.signed_in()
    channel = app.channel
    channel.tap("tab_bot/equip")
    check(channel.state()["tab"] == "equip", "the wardrobe is open")
    priced = {}
    for number in range(10001, 10300):
        reply = channel.ask(cmd="find", name="equip_list/%d/price/text" % number)
        if reply.get("ok") and reply.get("visible") and channel.visible("equip_list/%d" % number):
            price = int(reply["text"])
            if price > 0:
                priced[number] = price
    check(priced, "the first category shows items with a price")
    item, price = min(priced.items(), key=lambda entry: entry[1])
    before = channel.state()["balance"]
    channel.tap("equip_list/%d" % item)
    check(channel.visible("group_buy/buy"), "trying on raises the buy bar")
    check(channel.visible("emoji_frame/watermark"), "the frame shows the watermark of a trial")
    run.shot(app, "try-on")
    channel.tap("group_buy/buy")
    state = channel.state()
    check(state["balance"] == before - price, "the server took %d for the item" % price)
    check(not channel.visible("group_buy/buy"), "the buy bar is gone")
    check(not channel.visible("emoji_frame/watermark"), "the watermark is gone")
    run.shot(app, "bought-item")
    app.quit()

    again = run.session.start_app()
    again.wait_for_menu()
    again.channel.tap("tab_bot/equip")
    reply = again.channel.ask(cmd="find", name="equip_list/%d/price/text" % item)
    check(again.channel.state()["balance"] == before - price, "the balance is kept on the server")
    check(not (reply.get("ok") and reply.get("visible")), "the bought item is owned after a new start")
    again.quit()


def shares_to_the_gallery(run):
    app = run.signed_in()
    channel = app.channel
    channel.must(cmd="type", name="emoji_frame/caption", text="Off we go!")
    channel.tap("tab_bot/done")
    check(channel.state()["tab"] == "done", "the done tab is open")
    run.shot(app, "done")
    channel.tap("panel_done/gallery")
    picture = os.path.join(run.session.work, "Desktop", "emoji.jpg")
    check(os.path.isfile(picture), "the shared picture is on the desktop: " + picture)
    check(jpeg_size(picture) == (720, 464), "the shared picture is 720 x 464")
    shutil.copy(picture, os.path.join(run.out, "emoji.jpg"))
    check(not channel.visible("pop_ups/popup"), "the busy overlay is gone")
    run.shot(app, "shared")
    app.quit()


STICKERS = ("emoji_sticker.webp", "emoji_sticker_animated.webp")
# The white outline the app draws around everything in a sticker.
OUTLINE = 8


def save_stickers(run, app, what):
    """Taps "Save as sticker" and waits for both files on the desktop; their copies in the run's folder."""
    channel = app.channel
    desktop = os.path.join(run.session.work, "Desktop")
    for name in STICKERS:
        if os.path.exists(os.path.join(desktop, name)):
            os.remove(os.path.join(desktop, name))
    channel.tap("panel_done/sticker")
    state = channel.wait_until("the stickers", lambda state: state["dialog"] and not channel.visible("pop_ups/popup"))
    check(state["dialog"] == "Stickers saved to " + desktop, "the user is told where they went: %r" % state["dialog"])
    channel.tap("dialog/ok")
    kept = []
    for name in STICKERS:
        check(os.path.isfile(os.path.join(desktop, name)), "%s is on the desktop" % name)
        kept.append(os.path.join(run.out, what + "-" + name))
        shutil.copy(os.path.join(desktop, name), kept[-1])
    return kept


def alpha_stats(run, picture, points=()):
    reply = subprocess.run([run.session.options.picture_stats, picture, "alpha"] + [str(v) for p in points for v in p],
                           capture_output=True, text=True, check=True)
    return json.loads(reply.stdout)


def backdrop_corners(run, sticker):
    """The four corner pixels of the 720 x 384 backdrop in a sticker that keeps it, inside its outline."""
    x, y, width, _ = alpha_stats(run, sticker)["area"]
    left, top, right = x + OUTLINE, y + OUTLINE, x + width - 1 - OUTLINE
    bottom = top + (right - left + 1) * 384 // 720 - 1
    inset = 3
    return [(left + inset, top + inset), (right - inset, top + inset), (left + inset, bottom - inset),
            (right - inset, bottom - inset)]


def open_done_tab_on_hello(app):
    """The free "Hello!" in the frame, the done tab open."""
    if app.channel.state()["dialog"]:
        app.channel.tap("dialog/ok")
    app.channel.tap("emoji_list/11")
    app.channel.tap("tab_bot/done")
    check(app.channel.state()["tab"] == "done", "the done tab is open")


def saves_stickers_with_and_without_the_backdrop(run):
    app = run.signed_in()
    channel = app.channel
    open_done_tab_on_hello(app)
    check(channel.visible("panel_done/keep_background"), "the tick box stands on the done tab")
    clear = save_stickers(run, app, "clear")
    channel.tap("panel_done/keep_background")
    run.shot(app, "keep-background")
    kept = save_stickers(run, app, "kept")
    corners = backdrop_corners(run, kept[0])
    for sticker in kept:
        alpha = alpha_stats(run, sticker, corners)["alpha"]
        check(alpha == [255] * 4, "%s: the backdrop's corners are opaque at %r: %r" % (sticker, corners, alpha))
    for sticker in clear:
        alpha = alpha_stats(run, sticker, corners)["alpha"]
        check(alpha == [0] * 4, "%s: nothing is drawn where the backdrop's corners would be: %r" % (sticker, alpha))
    app.quit()

    again = run.session.start_app()
    again.wait_for_menu()
    open_done_tab_on_hello(again)
    remembered = save_stickers(run, again, "after-restart")
    alpha = alpha_stats(run, remembered[0], corners)["alpha"]
    check(alpha == [255] * 4, "the choice is kept on the device: %r" % alpha)
    again.quit()


# Emoji (a family, a skin tone, a flag), Chinese, Thai and Arabic: 17 characters as people count
# them, 31 code points.
EVERY_SCRIPT = "🎉👨‍👩‍👧‍👦👍🏽🇯🇵 你好 สวัสดี مرحبا"
# Left of the edit icon, which is never in the shared picture.
BAND = (0, 390, 650, 64)


def band_ink(run, picture):
    """Coloured pixels and the white ink's extent in the caption band of a picture."""
    reply = subprocess.run([run.session.options.picture_stats, picture] + [str(v) for v in BAND],
                           capture_output=True, text=True, check=True)
    return json.loads(reply.stdout)


def shares_a_caption_in_every_script(run):
    app = run.signed_in()
    channel = app.channel
    typed = channel.must(cmd="type", name="emoji_frame/caption", text=EVERY_SCRIPT, replace=True)
    check(typed["text"] == EVERY_SCRIPT, "the whole caption is taken, not cut at 23 code points: %r" % typed["text"])
    screen = os.path.join(run.out, "caption.png")
    channel.screenshot(screen)
    shown = band_ink(run, screen)
    check(shown["coloured"] > 300, "the emoji show in colour on screen: %r" % shown)
    check(abs(shown["ink_left"] - (720 - shown["ink_right"])) < 40, "the caption is centred: %r" % shown)
    channel.tap("tab_bot/done")
    channel.tap("panel_done/gallery")
    picture = os.path.join(run.session.work, "Desktop", "emoji.jpg")
    check(os.path.isfile(picture), "the shared picture is on the desktop")
    shutil.copy(picture, os.path.join(run.out, "emoji.jpg"))
    shared = band_ink(run, picture)
    check(shared["coloured"] > shown["coloured"] * 0.7, "the shared picture has the colour emoji: %r" % shared)
    check(abs(shared["ink_left"] - shown["ink_left"]) <= 3 and abs(shared["ink_right"] - shown["ink_right"]) <= 3,
          "the shared caption stands where the screen shows it: %r %r" % (shared, shown))
    app.quit()


def friend_with_an_avatar(run, user):
    """The friend signs in on their own device and makes their first avatar."""
    friend = run.session.start_app(folder="friend-" + user)
    friend.sign_in(run.session.options.sign_in, user)
    check(friend.channel.state()["mode"] == "create", "the friend makes a first avatar")
    friend.channel.tap("btn_done")
    player_id = friend.channel.state()["player_id"]
    friend.quit()
    return player_id


def two_person_emoji(channel):
    channel.tap("panel_emoji/tab_emoji/2")
    free = [emoji_id for emoji_id, price in visible_emojis(channel).items() if price == 0]
    check(free, "a free emoji for two people")
    channel.tap("emoji_list/" + free[0])
    if channel.state()["dialog"]:
        channel.tap("dialog/ok")
    channel.tap("tab_bot/pax")
    check(channel.state()["tab"] == "pax", "the characters tab opens for the empty place")


def open_picker_for_second_place(run, app, what):
    channel = app.channel
    two_person_emoji(channel)
    channel.tap("panel_pax/places/p2")
    check(channel.visible("pax_container"), "the friend picker opens")
    run.shot(app, what)


def pick_friend_for_second_place(run, app, friend, what):
    open_picker_for_second_place(run, app, what)
    app.channel.tap("pax_container/pax_list/" + friend)


def places_a_friend_who_plays(run):
    friend_id = friend_with_an_avatar(run, "100002")
    app = run.signed_in()
    channel = app.channel
    pick_friend_for_second_place(run, app, "100002", "picker")
    state = channel.state()
    check(state["places"].get("p2") == friend_id, "the friend stands in the second place: %r" % state["places"])
    check(not channel.visible("pax_container"), "the picker closes")
    run.shot(app, "friend-placed")
    app.quit()


FRIEND_REWARD = 1000
FRIEND_REWARD_MESSAGE = "You have received 1000 coins for creating an avatar for your friend!\n1 / 3"


def invite(run, app, tap, send):
    """A tap that opens the invitation dialog, and the dialog sent or cancelled."""
    channel = app.channel
    channel.tap(tap)
    waiting = channel.state()["browser_url"]
    check(waiting and "/social/dialog/apprequests?" in waiting, "Done opens the invitation dialog: %r" % waiting)
    run.shot(app, "inviting")
    app.answer_invitation(run.session.options.sign_in, send)
    state = channel.state()
    check(state["browser_url"] is None, "the dialog is answered")
    return state


def makes_a_friends_avatar(run):
    # Chika has the app on the stand-in but has never made an avatar, so the game server knows none.
    friend = "100003"
    app = run.signed_in()
    channel = app.channel
    open_picker_for_second_place(run, app, "picker")
    before = channel.state()["balance"]

    # Daichi does not use the app: picking him only invites him, for no coins.
    state = invite(run, app, "pax_container/pax_list/100004", send=True)
    check(state["dialog"] == "You have sent an invite to your friend!", "the invitation is confirmed")
    check(state["balance"] == before and "p2" not in state["places"], "an invitation alone gives nothing")
    check(channel.visible("pax_container"), "the picker stays open")
    run.shot(app, "invited")
    channel.tap("dialog/ok")

    channel.tap("pax_container/pax_list/" + friend)
    state = channel.state()
    check(state["mode"] == "create" and state["places"].get("pe") == "new", "a new avatar is made for the friend")
    check(state["tab"] == "equip" and not channel.visible("pax_container"), "the wardrobe dresses it")
    check(state["browser_url"] is None, "no page waits before Done")
    run.shot(app, "friend-create")

    # A cancelled invitation keeps the flow open and gives nothing.
    state = invite(run, app, "btn_done", send=False)
    check(state["mode"] == "create", "the flow stays open after a cancelled invitation")
    check(state["dialog"] is None, "no reward message")
    check(state["balance"] == before and state["balance_shown"] == before, "no coins for a cancelled invitation")
    check(not channel.visible("pop_ups/popup"), "the busy overlay is gone")
    run.shot(app, "cancelled")

    state = invite(run, app, "btn_done", send=True)
    check(state["dialog"] == FRIEND_REWARD_MESSAGE, "the reward message: %r" % state["dialog"])
    check(state["balance"] == before + FRIEND_REWARD, "the balance rose by the reward: %r" % state["balance"])
    check(state["balance_shown"] == before + FRIEND_REWARD, "the display counted up to the balance")
    check(state["mode"] == "normal" and state["tab"] == "pax", "the flow ends on the characters tab")
    avatar_id = state["places"].get("p2")
    check(avatar_id and avatar_id.isdigit(), "the second place holds the friend's new player: %r" % state["places"])
    run.shot(app, "rewarded")
    channel.tap("dialog/ok")
    app.quit()

    # The server kept the coins and the avatar: a new start, still signed in, finds both.
    again = run.session.start_app()
    again.wait_for_menu()
    check(again.channel.state()["balance"] == before + FRIEND_REWARD, "the reward is kept on the server")
    pick_friend_for_second_place(run, again, friend, "picker-again")
    state = again.channel.state()
    check(state["mode"] == "normal", "the friend's avatar is found, not made again")
    check(state["places"].get("p2") == avatar_id, "the friend's kept avatar stands in the second place")
    run.shot(again, "friend-kept")
    again.quit()


# The store keeps its areas, keys and values as bytes.
KEPT_SIGN_IN = (b"social", b"session")


def kept_sign_in(app):
    """The sign-in the app keeps in its store (area "social"), as JSON, read and written while
    the app is not running."""
    store = sqlite3.connect(os.path.join(app.work, "data", "store.sqlite"))
    return store, store.execute("SELECT value FROM entries WHERE area = ? AND key = ?", KEPT_SIGN_IN).fetchone()


def lands_on_the_sign_in(run, app, what):
    state = app.channel.wait_until(what, lambda state: state["mode"] in ("sign-in", "welcome", "normal", "create"))
    check(state["mode"] == "sign-in", "%s: the sign-in is offered, got %s" % (what, state["mode"]))
    check(state["dialog"] is None and state["status"] == "", "%s: no failure is shown" % what)
    check(state["browser_url"] is None, "%s: no browser was asked for" % what)
    run.shot(app, what)


def stays_signed_in(run):
    app = run.signed_in()
    player_id = app.channel.state()["player_id"]
    app.quit()

    again = run.session.start_app()
    again.wait_for_menu()
    state = again.channel.state()
    check(state["mode"] in ("welcome", "normal") and state["player_id"] == player_id,
          "a start within the token's life lands in the menu as the same player")
    check(state["browser_url"] is None, "no browser was asked for")
    run.shot(again, "kept")
    again.quit()
    store, row = kept_sign_in(again)
    check(row is not None, "the token is kept")
    mode = os.stat(os.path.join(again.work, "data", "store.sqlite")).st_mode & 0o777
    check(mode == 0o600, "the store is the user's alone: %o" % mode)

    # Lapsed by the device's clock: the sign-in again, and it signs in as before.
    kept = json.loads(row[0])
    kept["expires_ms"] = 1000
    store.execute("UPDATE entries SET value = ? WHERE area = ? AND key = ?",
                  (json.dumps(kept).encode(),) + KEPT_SIGN_IN)
    store.commit()
    store.close()
    expired = run.session.start_app()
    lands_on_the_sign_in(run, expired, "expired")
    expired.sign_in(run.session.options.sign_in)
    check(expired.channel.state()["player_id"] == player_id, "signed in again as the same player")
    expired.quit()

    # A back end that never gave the token (revoked, as far as the app can tell): the graph says
    # 401 and the sign-in is offered.
    run.session.replace_back_end()
    revoked = run.session.start_app()
    lands_on_the_sign_in(run, revoked, "revoked")
    revoked.quit()


def open_drawer(run, app):
    app.channel.tap("btn_side_open")
    check(app.channel.visible("side_drawer/logout") and app.channel.visible("side_drawer/delete"),
          "the drawer offers signing out and deleting the account")


def signs_out_and_in_as_another_user(run):
    app = run.signed_in()
    channel = app.channel
    aiko = channel.state()["player_id"]
    open_drawer(run, app)
    run.shot(app, "drawer")
    channel.tap("side_drawer/logout")
    lands_on_the_sign_in(run, app, "signed-out")

    app.sign_in(run.session.options.sign_in, "100002")
    state = channel.state()
    check(state["mode"] == "create" and state["player_id"] not in ("", aiko), "Ben starts his own first avatar")
    channel.tap("btn_done")
    if channel.state()["dialog"]:
        channel.tap("dialog/ok")
    open_drawer(run, app)
    name = channel.must(cmd="find", name="side_drawer/profile/name")["text"]
    check(name == "Ben Ito", "the drawer shows Ben: %r" % name)
    run.shot(app, "ben")

    # Aiko's player was left on the server.
    channel.tap("side_drawer/logout")
    lands_on_the_sign_in(run, app, "signed-out-again")
    app.sign_in(run.session.options.sign_in, "100001")
    state = channel.state()
    check(state["player_id"] == aiko and state["mode"] in ("welcome", "normal"), "Aiko finds her own player")
    app.quit()


def deletes_the_account(run):
    app = run.signed_in()
    channel = app.channel
    deleted = channel.state()["player_id"]
    open_drawer(run, app)
    channel.tap("side_drawer/delete")
    check(channel.visible("dialog_confirm/confirm") and channel.visible("dialog_confirm/cancel"), "it asks first")
    question = channel.must(cmd="find", name="dialog_confirm/message")["text"]
    check("wardrobe" in question and "avatars you made for friends" in question, "it names what goes: %r" % question)
    run.shot(app, "confirm")
    channel.tap("dialog_confirm/cancel")
    check(not channel.visible("dialog_confirm"), "Cancel keeps the account")
    check(channel.state()["player_id"] == deleted, "still signed in")

    open_drawer(run, app)
    channel.tap("side_drawer/delete")
    channel.tap("dialog_confirm/confirm")
    lands_on_the_sign_in(run, app, "deleted")
    app.quit()

    # Signing in again starts as a new player, on a new start too.
    again = run.session.start_app()
    lands_on_the_sign_in(run, again, "after-deletion")
    again.sign_in(run.session.options.sign_in)
    state = again.channel.state()
    # SQLite may give the new player the id of the deleted one: the mode and the balance tell.
    check(state["mode"] == "create" and state["player_id"] != "", "a new player makes the first avatar")
    check(state["balance"] == run.new_balance, "with a new player's balance: %r" % state["balance"])
    again.quit()


class PagesInABrowser:
    """The app's browser is tests/main/page-to-test.sh: it hands each page the app opens to a real
    browser here, or, while the browser is taken away, opens nothing."""

    def __init__(self, run, browser):
        self.run = run
        self.browser = browser
        self.pages = os.path.join(run.session.work, "pages.txt")
        os.environ["VX_TEST_PAGES"] = self.pages
        self.app = run.session.start_app(settings={"browser": run.session.options.page_to_test})
        self.channel = self.app.channel

    def take_browser_away(self, away):
        if away:
            open(self.pages + ".gone", "w").close()
        else:
            os.remove(self.pages + ".gone")

    def handed_over(self):
        with open(self.pages) as pages:
            return pages.read().split()[-1]

    def answer(self, address, button):
        """Opens the page, clicks the button, and waits until the app has the page's answer."""
        self.browser.open(address)
        self.browser.click('button[value="%s"]' % button)
        try:
            self.channel.wait_until("the app to have the page's answer", lambda state: state["browser_url"] is None, 60)
        except Failure as failure:
            raise Failure("%s, on %s; the browser's console: %r" % (failure, self.browser.url(),
                                                                    getattr(self.browser, "console", None)))
        self.channel.settle()
        return self.channel.state()

    def tap_and_answer(self, tap, button):
        self.channel.tap(tap)
        address = self.handed_over()
        check(self.channel.state()["browser_url"] == address, "the page handed to the browser waits: " + address)
        return self.answer(address, button)


def in_a_real_browser(run, make_browser):
    """Every page the app opens, answered by a person in a real browser, headless: the sign-in
    declined, then allowed from its address offered by hand while no browser could be opened, and
    the invitation dialog cancelled and sent."""
    with make_browser() as browser:
        pages = PagesInABrowser(run, browser)
        channel = pages.channel
        channel.must(cmd="wait", name="login_facebook", timeout=180)
        channel.settle()
        state = pages.tap_and_answer("login_facebook", "deny")
        check(state["mode"] == "sign-in" and state["sign_in_url"] is None, "declined: still signed out")
        check(channel.visible("login_facebook"), "the sign-in button stays")

        # No browser: the address is offered; Retry finds none, Cancel gives the page up.
        pages.take_browser_away(True)
        channel.tap("login_facebook")
        channel.must(cmd="wait", name="dialog_browser/address")
        offered = channel.must(cmd="find", name="dialog_browser/address")["text"]
        check(channel.state()["sign_in_url"] == offered, "the offered address is the waiting sign-in")
        run.shot(pages.app, "no-browser")
        channel.tap("dialog_browser/retry")
        check(channel.visible("dialog_browser/address"), "Retry with no browser keeps the offer")
        channel.tap("dialog_browser/cancel")
        state = channel.state()
        check(state["mode"] == "sign-in" and state["sign_in_url"] is None and state["browser_url"] is None,
              "a cancelled offer leaves no dead address: %r" % state)
        check(state["dialog"] is None and not channel.visible("dialog_browser"), "nothing else to read")

        # Offered again, the user opens the address in the browser by hand and allows.
        channel.tap("login_facebook")
        channel.must(cmd="wait", name="dialog_browser/address")
        offered = channel.must(cmd="find", name="dialog_browser/address")["text"]
        pages.answer(offered, "allow")
        pages.app.wait_for_menu()
        check(channel.state()["mode"] == "create", "signed in: the first avatar is made")
        check(not channel.visible("dialog_browser"), "the offer goes with the answer")
        pages.take_browser_away(False)
        channel.tap("btn_done")
        if channel.state()["dialog"]:
            channel.tap("dialog/ok")

        # Invitations, in the browser that signed in.
        open_picker_for_second_place(run, pages.app, "picker")
        before = channel.state()["balance"]
        state = pages.tap_and_answer("pax_container/pax_list/100004", "cancel")
        check(state["dialog"] == "You have cancelled the invite.", "a cancel in the app's words: %r" % state["dialog"])
        channel.tap("dialog/ok")
        channel.tap("pax_container/pax_list/100003")
        check(channel.state()["mode"] == "create", "an avatar is made for Chika")
        state = pages.tap_and_answer("btn_done", "cancel")
        check(state["mode"] == "create" and state["dialog"] is None, "a cancelled invitation keeps the flow open")
        state = pages.tap_and_answer("btn_done", "send")
        check(state["dialog"] == FRIEND_REWARD_MESSAGE, "the reward message: %r" % state["dialog"])
        check(state["balance"] == before + FRIEND_REWARD, "the reward is paid: %r" % state["balance"])
        run.shot(pages.app, "rewarded")
        console = getattr(browser, "console", [])
        check(not [line for line in console if "Content Security Policy" in line], "no page was stopped: %r" % console)
        pages.app.quit()


def in_chromium(run):
    from real_browser import Chromium
    in_a_real_browser(run, Chromium)


def in_firefox(run):
    from real_browser import Firefox
    in_a_real_browser(run, Firefox)




def inside(box, around):
    """Whether `box` lies wholly within `around`, where a user's finger can reach all of it."""
    return (box["x"] >= around["x"] - 1 and box["y"] >= around["y"] - 1
            and box["x"] + box["width"] <= around["x"] + around["width"] + 1
            and box["y"] + box["height"] <= around["y"] + around["height"] + 1)


def cells_in_view(channel, parent, names):
    """The names whose cells lie wholly inside the parent's view, in the order given."""
    view = channel.must(cmd="find", name=parent)["bounds"]
    shown = []
    for name in names:
        reply = channel.ask(cmd="find", name="%s/%s" % (parent, name))
        if reply.get("ok") and reply.get("visible") and inside(reply["bounds"], view):
            shown.append(name)
    return shown, view


def visit_by_scrolling(run, app, parent, names, turn, what):
    """Taps every name of a scrolled list, bringing the rest into view as a user does: a wheel
    turn or a finger dragging the view along. Returns the names tapped."""
    channel = app.channel
    tapped = []
    for _ in range(4 * len(names) + 4):
        shown, view = cells_in_view(channel, parent, names)
        for name in shown:
            if name not in tapped:
                channel.tap("%s/%s" % (parent, name))
                tapped.append(name)
        if len(tapped) == len(names):
            break
        turn(channel, view)
        channel.settle()
    run.shot(app, what)
    return tapped


def wheel_down(channel, view):
    channel.must(cmd="wheel", x=view["x"] + view["width"] / 2, y=view["y"] + view["height"] / 2, dy=-1)


def drag_along(channel, view):
    y = view["y"] + view["height"] / 2
    channel.must(cmd="drag", **{"from": [view["x"] + view["width"] * 0.8, y]}, to=[view["x"] + view["width"] * 0.3, y],
                 duration=0.3)


def tour(run, app):
    """Every emoji of every avatar count, then every wardrobe category, brought into view by
    scrolling as a user does; answers the app's stats at the end."""
    channel = app.channel
    with open(os.path.join(run.session.options.content, "config_stream", "emoji")) as stream:
        catalogue = json.load(stream)
    for count in ("0", "1", "2"):
        channel.tap("tab_emoji/%d" % (int(count) + 1))
        wanted = [emoji["id"] for emoji in catalogue if emoji["avatar_count"] == count]
        tapped = visit_by_scrolling(run, app, "emoji_list", wanted, wheel_down, "emojis-%s" % count)
        check(sorted(tapped) == sorted(wanted), "every emoji for %s friends was tapped: %s" % (count, tapped))
        if channel.visible("group_buy/cancel"):
            channel.tap("group_buy/cancel")
    channel.tap("tab_emoji/1")
    channel.tap("emoji_list/11")
    channel.tap("tab_bot/equip")
    check(channel.state()["tab"] == "equip", "the wardrobe opens for the user's own emoji")
    # "skin" joins them only while an avatar is edited.
    categories = ["hair", "eyebrows", "eyes", "mouth", "facial", "makeup", "top", "bottom", "onepiece", "feet",
                  "accessories", "swimwear", "diving"]
    tapped = visit_by_scrolling(run, app, "tab_equip_container", ["tab_equip/" + name for name in categories],
                                drag_along, "categories")
    check(len(tapped) == len(categories), "every wardrobe category was opened: %s" % tapped)
    return channel.must(cmd="stats")


def tours_every_emoji_and_category(run):
    app = run.signed_in()
    stats = tour(run, app)
    check(stats["frames_drawn"] > 0 and stats["resident_bytes"] > 0, "the app counts its frames and memory")
    print("tour: %d frames drawn, %d skipped, %d late, %.1f s of processor in %.1f s, %.0f MB resident"
          % (stats["frames_drawn"], stats["frames_skipped"], stats["frames_late"], stats["cpu_seconds"],
             stats["seconds"], stats["resident_bytes"] / 2**20))
    app.quit()


SCENARIOS = {function.__name__: function for function in (signs_in, tours_every_emoji_and_category, keeps_favourites_and_recent, picks_a_free_emoji, buys_an_emoji_and_keeps_it,
                                                           tries_on_and_buys_a_wardrobe_item, shares_to_the_gallery,
                                                           saves_stickers_with_and_without_the_backdrop,
                                                           shares_a_caption_in_every_script,
                                                           places_a_friend_who_plays, makes_a_friends_avatar,
                                                           buys_coins_for_an_emoji, stays_signed_in,
                                                           signs_out_and_in_as_another_user, deletes_the_account,
                                                           in_chromium, in_firefox)}


def run_one(scenarios, description):
    """Runs the scenario named on the command line, out of `scenarios`, on a fresh back end."""
    parser = argparse.ArgumentParser(description=description, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--scenario", required=True, choices=sorted(scenarios))
    parser.add_argument("--out", required=True)
    parser.add_argument("--picture-stats", required=True, help="the picture-stats program")
    parser.add_argument("--page-to-test", help="the app's browser for the real-browser scenarios")
    add_program_options(parser)
    options = parser.parse_args()
    out = os.path.join(options.out, options.scenario)
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    session = Session(options)
    try:
        scenarios[options.scenario](Run(session, out))
    except Failure as failure:
        print("FAILED: %s" % failure, file=sys.stderr)
        sys.exit(1)
    finally:
        session.close()
    print("screenshots in " + out)


def main():
    run_one(SCENARIOS, __doc__)


if __name__ == "__main__":
    main()
