#!/usr/bin/env bash
# Builds the Debian package build-release/pellamo_VERSION_ARCH.deb.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DPELLAMO_TESTS=OFF \
  -DPELLAMO_BENCH=OFF >/dev/null
cmake --build build-release -j2 --target pellamo icons
(cd build-release && cpack -G DEB >/dev/null)
ls build-release/pellamo_*.deb
