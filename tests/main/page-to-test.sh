#!/bin/sh
# The app's browser in the real-browser scenarios: hands each address to the scenario, which opens
# it in Chromium or Firefox. While the scenario has taken the browser away (PAGES.gone exists)
# nothing can be opened.
[ -e "$VX_TEST_PAGES.gone" ] && exit 1
printf '%s\n' "$1" >> "$VX_TEST_PAGES"
