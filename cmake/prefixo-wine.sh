#!/usr/bin/env bash
# Makes the wine prefix ($WINEPREFIX) the Windows tests run in, once per build tree. A prefix is
# used only after it was completed: one left half-made by an interrupted run is made again.
set -euo pipefail
: "${WINEPREFIX:?WINEPREFIX must name the prefix folder}"
marca="$WINEPREFIX/.vx520-pronto"
if [ -f "$marca" ]; then
    exit 0
fi
wineserver -k 2>/dev/null || true
rm -rf "$WINEPREFIX"
inicio=$(date +%s)
# Mono and Gecko are not needed by console programs: the tests' WINEDLLOVERRIDES leave them out,
# so wineboot neither asks nor downloads.
wineboot -i
# The prefix is written when its server ends.
wineserver -w
touch "$marca"
echo "wine prefix made in $(( $(date +%s) - inicio )) s: $WINEPREFIX"
