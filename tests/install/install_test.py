#!/usr/bin/env python3
"""Installs the build into a temporary prefix, then from another folder: the installed back end on
the installed content, the installed app signed in to it headless, one sticker from the installed
sticker program; then the Debian packages, whose file lists must hold what is installed."""

import argparse
import glob
import os
import shutil
import subprocess
import sys
import tempfile
import types

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
from vexamo_driver import Failure, Session, check

PROGRAMS = ("vexamo", "vexamo-sticker", "packtool", "vexamo-server")
# Installed path of each file a package must hold, under /usr.
PACKAGES = {
    "vexamo": ["bin/vexamo", "bin/vexamo-sticker", "bin/packtool", "share/applications/vexamo.desktop",
               "share/icons/hicolor/256x256/apps/vexamo.png", "share/vexamo/assets/content/mannequin.vxp",
               "share/doc/vexamo/copyright", "share/doc/vexamo/install.md", "lib/vexamo/libvx_ffmpeg.so"],
    "vexamo-server": ["bin/vexamo-server", "lib/systemd/system/vexamo-server.service",
                      "share/doc/vexamo-server/copyright", "share/doc/vexamo-server/nginx-vexamo.conf"],
    "vexamo-content": ["share/vexamo/content/config_stream/emoji", "share/vexamo/content/packs/mannequin.vxp",
                       "share/vexamo/content/social/seed.json", "share/doc/vexamo-content/copyright"],
}


def run(command, **options):
    print("$ " + " ".join(command), flush=True)
    return subprocess.run(command, check=True, **options)


def install(build, prefix):
    run(["cmake", "--install", build, "--prefix", prefix], stdout=subprocess.DEVNULL)
    for program in PROGRAMS:
        check(os.access(os.path.join(prefix, "bin", program), os.X_OK), "%s is installed" % program)
    leaks = subprocess.run(["grep", "-rlF", os.path.abspath(build), os.path.join(prefix, "share")],
                           capture_output=True, text=True).stdout.split()
    check(not leaks, "no installed file names the build folder: %s" % leaks)


def signs_in(prefix, sign_in, work):
    content = os.path.join(prefix, "share", "vexamo", "content")
    options = types.SimpleNamespace(app=os.path.join(prefix, "bin", "vexamo"),
                                    server=os.path.join(prefix, "bin", "vexamo-server"), content=content,
                                    sign_in=sign_in)
    session = Session(options, os.path.join(work, "run"))
    try:
        app = session.start_app(log=False)
        app.sign_in(sign_in)
        state = app.channel.state()
        check(state["mode"] == "create", "the installed app signs a new user in to the installed back end")
        app.quit()
    finally:
        session.close()


def draws_a_sticker(prefix, outfit, work):
    out = os.path.join(work, "sticker.png")
    # Without --content: the installed program reads the content installed beside it.
    run([os.path.join(prefix, "bin", "vexamo-sticker"), "--emoji", "11", "--p1", outfit, "--out", out],
        env=dict(os.environ, SDL_VIDEODRIVER="offscreen"), stdout=subprocess.DEVNULL)
    with open(out, "rb") as picture:
        check(picture.read(8) == b"\x89PNG\r\n\x1a\n", "the installed sticker program writes a PNG")
    # WebM comes from FFmpeg's codecs, a library the program loads from the prefix.
    codecs = glob.glob(os.path.join(prefix, "lib*", "**", "vexamo", "libvx_ffmpeg.so"), recursive=True)
    check(codecs, "the sticker codecs are installed under the prefix's library folder")
    webm = os.path.join(work, "sticker.webm")
    run([os.path.join(prefix, "bin", "vexamo-sticker"), "--emoji", "11", "--p1", outfit, "--format", "webm",
         "--animated", "--out", webm], env=dict(os.environ, SDL_VIDEODRIVER="offscreen"), stdout=subprocess.DEVNULL)
    with open(webm, "rb") as sticker:
        check(sticker.read(4) == b"\x1a\x45\xdf\xa3", "the installed sticker program writes a WebM")


def packages(build, work):
    out = os.path.join(work, "packages")
    run(["cpack", "--config", os.path.join(build, "CPackConfig.cmake"), "-B", out], stdout=subprocess.DEVNULL)
    debs = {name.split("_")[0]: os.path.join(out, name) for name in os.listdir(out) if name.endswith(".deb")}
    check(sorted(debs) == sorted(PACKAGES), "the packages are %s, got %s" % (sorted(PACKAGES), sorted(debs)))
    for name, files in PACKAGES.items():
        listing = run(["dpkg-deb", "--contents", debs[name]], capture_output=True, text=True).stdout
        held = {line.split()[-1].lstrip(".") for line in listing.splitlines()}
        for path in files:
            check("/usr/" + path in held, "%s holds /usr/%s" % (name, path))
        fields = run(["dpkg-deb", "--field", debs[name]], capture_output=True, text=True).stdout
        if name != "vexamo-content":
            check("Depends:" in fields and "vexamo-content" in fields, "%s depends on the content" % name)
    if shutil.which("lintian"):
        result = subprocess.run(["lintian", "--no-tag-display-limit", *debs.values()], capture_output=True, text=True)
        errors = [line for line in result.stdout.splitlines() if line.startswith("E:")]
        check(not errors, "lintian finds no error:\n" + "\n".join(errors))


def validates(desktop_entry, prefix):
    if shutil.which("desktop-file-validate"):
        result = subprocess.run(["desktop-file-validate", desktop_entry], capture_output=True, text=True)
        check(result.returncode == 0 and not result.stdout.strip(), "the desktop entry is valid: " + result.stdout + result.stderr)
    if shutil.which("systemd-analyze"):
        unit = os.path.join(prefix, "lib", "systemd", "system", "vexamo-server.service")
        result = subprocess.run(["systemd-analyze", "verify", unit], capture_output=True, text=True)
        # The unit names the program where the packages put it, /usr/bin, which this prefix is not.
        problems = [line for line in (result.stdout + result.stderr).splitlines()
                    if line.strip() and "/usr/bin/vexamo-server" not in line]
        check(not problems, "systemd accepts the unit:\n" + "\n".join(problems))


def main():
    parser = argparse.ArgumentParser()
    for name in ("--build", "--sign-in", "--outfit", "--desktop-entry"):
        parser.add_argument(name, required=True)
    options = parser.parse_args()
    build, sign_in, outfit, desktop_entry = (os.path.abspath(path) for path in (
        options.build, options.sign_in, options.outfit, options.desktop_entry))
    work = tempfile.mkdtemp(prefix="vexamo-install-")
    try:
        prefix = os.path.join(work, "prefix")
        install(build, prefix)
        elsewhere = os.path.join(work, "elsewhere")
        os.makedirs(elsewhere)
        os.chdir(elsewhere)
        validates(desktop_entry, prefix)
        signs_in(prefix, sign_in, work)
        draws_a_sticker(prefix, outfit, work)
        packages(build, work)
    except (Failure, subprocess.CalledProcessError) as failure:
        print("FAILED: %s" % failure, flush=True)
        return 1
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("the installed programs work from another folder", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
