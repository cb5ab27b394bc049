#!/usr/bin/env bash
# Prints where Debian keeps the host Qt's CMake files (the multiarch folder
# varies): what a cross build of Qt, or against it, takes as
# QT_HOST_PATH_CMAKE_DIR, with QT_HOST_PATH=/usr.
set -euo pipefail
config=$(find /usr/lib -path '*/cmake/Qt6/Qt6Config.cmake' | head -n1)
[ -n "$config" ] || { echo "no host Qt 6 (qt6-base-dev) under /usr/lib" >&2; exit 1; }
dirname "$(dirname "$config")"
