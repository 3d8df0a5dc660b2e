#!/usr/bin/env bash
# Installs what is missing, builds Quillon, installs it into portfolio/ of this
# checkout and starts it there. portfolio/ is the program folder: it holds your
# portfolio (default.prt and its table default.dbf) and the report template. Git
# ignores it and it lies outside build/, so removing build/ loses nothing;
# installing again replaces the program but never a default you have changed.
set -euo pipefail
cd "$(dirname "$0")/.."
folder="$PWD/portfolio"
# Earlier builds kept the portfolio beside the program in build/src/ui/; the first
# run with a program folder takes it along.
old="$PWD/build/src/ui"
if [ ! -e "$folder/default.prt" ] && [ -f "$old/default.prt" ]; then
  mkdir -p "$folder"
  for name in default.prt default.dbf default.lrf default.jpg index.html; do
    if [ -f "$old/$name" ]; then cp -p "$old/$name" "$folder/"; fi
  done
  echo "Copied your portfolio from $old to $folder." >&2
fi
bash scripts/install_program.sh "$folder"
program="$folder/quillon"
echo "Starting $program (your portfolio: $folder/default.prt)." >&2
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  # No desktop: start it on a virtual screen instead of failing.
  echo "No display found; starting Quillon under xvfb-run." >&2
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$program"
fi
exec "$program"
