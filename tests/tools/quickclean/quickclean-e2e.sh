#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the Quick Clean end-to-end test on a real X display (Xvfb) and keeps what it draws:
# the panel in the main window and the cache directory prompt, among others.
# Usage: quickclean-e2e.sh [build folder] [screenshot folder]
set -euo pipefail
build=$(realpath "${1:-build}")
shots=$(realpath -m "${2:-docs/screenshots}")
mkdir -p "$shots"
TIDYMOOR_SCREENSHOTS="$shots" QT_QPA_PLATFORM=xcb \
    xvfb-run -a -s "-screen 0 1024x768x24" "$build/tests/tools/quickclean/tst_quickcleanendtoend"
