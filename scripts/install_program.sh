#!/usr/bin/env bash
# Installs what is missing, builds the program and installs it into the program
# folder DIR (defaults only where missing).
#   bash scripts/install_program.sh DIR
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install_deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON >/dev/null
cmake --build build -j"$(nproc)" --target quillon
cmake --install build --prefix "$1" >/dev/null
