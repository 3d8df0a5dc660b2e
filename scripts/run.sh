#!/usr/bin/env bash
# Installs what is missing, builds Quillon and starts it on the default portfolio.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install_deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target quillon
exec "$PWD/build/src/ui/quillon"
