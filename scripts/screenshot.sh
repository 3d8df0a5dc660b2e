#!/usr/bin/env bash
# Makes docs/screenshot.png: the main window of the real program, installed into a
# fresh temporary program folder (so it shows the sample portfolio), on a virtual
# screen. Run it again whenever the window changes.
#   bash scripts/screenshot.sh [output.png]
set -euo pipefail
cd "$(dirname "$0")/.."
output="$(realpath -m "${1:-docs/screenshot.png}")"
folder="$(mktemp -d)"
trap 'rm -rf "$folder"' EXIT
bash scripts/install_program.sh "$folder"
mkdir -p "$(dirname "$output")"
# The part that runs on the virtual screen: start the program by its full path,
# wait for its window with the caption of the loaded sample portfolio, let it
# paint, take the window, then close it the way the desktop does at logout.
xvfb-run -a -s "-screen 0 1280x1024x24" bash -s -- "$folder" "$output" <<'ON_SCREEN'
set -euo pipefail
folder="$1"
output="$2"
"$folder/quillon" &
program=$!
caption="Quillon [$folder/default.prt]"
window=""
for _ in $(seq 600); do
  window="$(xwininfo -root -tree 2>/dev/null | grep -F "\"$caption\"" | awk '{print $1}' | head -n 1 || true)"
  [ -n "$window" ] && break
  kill -0 "$program" 2>/dev/null || { echo "The program ended before its window appeared." >&2; exit 1; }
  sleep 0.1
done
if [ -z "$window" ]; then
  echo "No window captioned \"$caption\" appeared." >&2
  kill "$program"
  exit 1
fi
sleep 2
import -window "$window" "$output"
kill -TERM "$program"
wait "$program"
ON_SCREEN
echo "Wrote $output" >&2
