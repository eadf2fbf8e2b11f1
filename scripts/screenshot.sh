#!/usr/bin/env bash
# Saves what the screen of a virtual X server shows as a PNG, read from the server's live
# framebuffer. Start the server with a framebuffer folder, for example
#
#   xvfb-run -s "-screen 0 1280x1024x24 -fbdir /tmp/shots" <command>     (or Xvfb ... -fbdir)
#   scripts/screenshot.sh /tmp/shots out.png
#
# "xwd -root" is no substitute: it can show some top-level windows, dialogs among them, as solid
# black although the server holds them drawn. The framebuffer is what a monitor would show.
# Needs netpbm (xwdtopnm, pnmtopng).
set -euo pipefail

if [ $# -ne 2 ]; then
    echo "usage: $0 FRAMEBUFFER_FOLDER OUT.png" >&2
    exit 2
fi
xwdtopnm "$1/Xvfb_screen0" 2>/dev/null | pnmtopng > "$2"
