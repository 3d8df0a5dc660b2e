#!/usr/bin/env bash
# Installs what is missing, builds the program and installs it into the program
# folder DIR (defaults only where missing).
#   bash scripts/install_program.sh DIR
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install_deps.sh
bash scripts/configure.sh
cmake --build build -j"$(nproc)" --target quillon
cmake --install build --prefix "$1" >/dev/null
