#!/usr/bin/env bash
# Prints one of the project's settings as the top of CMakeLists.txt sets them:
#   bash tools/project-info.sh version | date | vendor | icon-sizes
# and fails, saying so, where it cannot be read.
set -euo pipefail
lists="$(dirname "$0")/../CMakeLists.txt"
case "${1:-}" in
  version) value=$(sed -n 's/^project(Pellamo VERSION \([0-9.]*\).*/\1/p' "$lists") ;;
  date) value=$(sed -n 's/^set(PELLAMO_RELEASE_DATE \([0-9-]*\))/\1/p' "$lists") ;;
  vendor) value=$(sed -n 's/^set(PELLAMO_VENDOR "\(.*\)")/\1/p' "$lists") ;;
  icon-sizes) value=$(sed -n 's/^set(PELLAMO_ICON_SIZES \([0-9 ]*\))/\1/p' "$lists") ;;
  *) echo "usage: $0 version | date | vendor | icon-sizes" >&2; exit 2 ;;
esac
[ -n "$value" ] || { echo "cannot read the $1 from CMakeLists.txt" >&2; exit 1; }
echo "$value"
