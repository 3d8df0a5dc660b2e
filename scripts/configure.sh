#!/usr/bin/env bash
# Configures build/ with Ninja, the generator of most IDEs, so that the build the
# README's commands run is the one IDE users get. A build/ made earlier with another
# generator is configured afresh; build/ holds nothing of the user's.
set -euo pipefail
cd "$(dirname "$0")/.."
generator=Ninja
fresh=()
if [ -f build/CMakeCache.txt ] && ! grep -qx "CMAKE_GENERATOR:INTERNAL=$generator" build/CMakeCache.txt; then
  fresh=(--fresh)
fi
cmake "${fresh[@]}" -S . -B build -G "$generator" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON >/dev/null
