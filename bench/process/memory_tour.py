#!/usr/bin/env python3
"""Where the app's resident memory goes after the tour of every emoji and every wardrobe category
(the end-to-end tour, on a fresh back end), from the app's own `stats` and /proc/PID/smaps:

    memory_tour.py --app ... --server ... --content ... --sign-in ... [--runs N] [--settle S]

Run it on the release build, pinned (`taskset -c 6,7`) where other work loads the machine."""

import argparse
import os
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "scripts"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "main"))
from vexamo_driver import Session, add_program_options
from scenarios import Run, tour

MB = 2**20


def kind_of(mapping):
    """The share of the process a mapping belongs to, by what it maps."""
    if mapping in ("[heap]", ""):
        return "heap and anonymous"
    if mapping.startswith("[") or mapping.startswith("/dev/") or mapping.startswith("/memfd:"):
        return "other"
    name = os.path.basename(mapping)
    if name.startswith("libLLVM"):
        return "libLLVM"
    if "dri" in name or name.startswith(("libgallium", "libglapi", "libEGL", "libGLES", "libgbm")):
        return "GL driver's other code"
    if name.startswith("vexamo"):
        return "the app's code"
    return "other libraries' code"


def resident_by_mapping(pid):
    figures = {}
    mapping = None
    with open("/proc/%d/smaps" % pid) as smaps:
        for line in smaps:
            fields = line.split()
            if "-" in fields[0] and len(fields) >= 5 and not fields[0].endswith(":"):
                mapping = " ".join(fields[5:])
            elif fields[0] == "Rss:":
                figures[mapping] = figures.get(mapping, 0) + int(fields[1]) * 1024
    return figures


def by_kind(mappings):
    figures = {}
    for mapping, size in mappings.items():
        kind = kind_of(mapping)
        figures[kind] = figures.get(kind, 0) + size
    return figures


def one_run(options):
    session = Session(options)
    try:
        out = tempfile.mkdtemp(prefix="vexamo-memory-")
        run = Run(session, out)
        app = run.signed_in()
        stats = tour(run, app)
        time.sleep(options.settle)
        stats = app.channel.must(cmd="stats")
        figures = resident_by_mapping(app.process.pid)
        app.quit()
        return stats, figures
    finally:
        session.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    add_program_options(parser)
    parser.add_argument("--runs", type=int, default=2)
    parser.add_argument("--files", type=int, default=0, help="also the largest N mappings by name")
    parser.add_argument("--settle", type=float, default=2, help="seconds left idle after the tour")
    options = parser.parse_args()
    for number in range(options.runs):
        stats, mappings = one_run(options)
        figures = by_kind(mappings)
        print("run %d: %.1f MB resident; textures %.1f MB in %d, kept pixels %.1f MB"
              % (number + 1, stats["resident_bytes"] / MB, stats["texture_bytes"] / MB, stats["textures"],
                 stats["kept_bitmap_bytes"] / MB))
        for kind, size in sorted(figures.items(), key=lambda item: -item[1]):
            print("  %-26s %7.1f MB" % (kind, size / MB))
        for mapping, size in sorted(mappings.items(), key=lambda item: -item[1])[:options.files]:
            print("    %7.1f MB  %s" % (size / MB, mapping or "anonymous"))
        sys.stdout.flush()


if __name__ == "__main__":
    main()
