#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install_deps.sh
bash scripts/configure.sh
cmake --build build -j"$(nproc)"
cd build
# GUI tests run on Qt's offscreen platform; no display is needed.
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)"
