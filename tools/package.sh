#!/usr/bin/env bash
# Builds the Debian package build-release/pellamo_VERSION_ARCH.deb (or in the
# folder PELLAMO_PACKAGE_DIR names).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
dir=${PELLAMO_PACKAGE_DIR:-build-release}
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPELLAMO_TESTS=OFF \
  -DPELLAMO_BENCH=OFF -DPELLAMO_BINDIR=games \
  -DCMAKE_CXX_FLAGS="-D_FORTIFY_SOURCE=2 -fstack-protector-strong" \
  -DCMAKE_EXE_LINKER_FLAGS="-Wl,-z,relro,-z,now" >/dev/null
cmake --build "$dir" -j2 --target pellamo icons docs
(cd "$dir" && cpack -G DEB >/dev/null)
ls "$dir"/pellamo_*.deb
