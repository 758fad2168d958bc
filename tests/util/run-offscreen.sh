#!/usr/bin/env bash
# Runs a test program on Qt's offscreen platform, with no display and no session bus, in an
# environment of the run's own (tests/util/session.sh); whatever the program starts is stopped
# afterwards.
# Usage: run-offscreen.sh PROGRAM [ARGUMENTS...]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/session.sh"
export QT_QPA_PLATFORM=offscreen
"$@"
