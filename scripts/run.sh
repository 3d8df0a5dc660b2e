#!/usr/bin/env bash
# Installs what is missing, builds Quillon and starts it on the default portfolio.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install_deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target quillon
program="$PWD/build/src/ui/quillon"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  # No desktop: start it on a virtual screen instead of failing.
  echo "No display found; starting Quillon under xvfb-run." >&2
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$program"
fi
exec "$program"
