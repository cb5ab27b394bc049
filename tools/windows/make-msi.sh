#!/usr/bin/env bash
# Makes the Windows installer from a folder that holds Pellamo/ as the zip
# unpacks it:
#   bash tools/windows/make-msi.sh FOLDER VERSION OUT.msi
# The vendor comes from CMakeLists.txt, every time stamp from
# SOURCE_DATE_EPOCH (which must be set). The product code changes with every
# version (so that a newer version replaces an older one), the package code
# with every package's contents; both are made from them, not drawn at random,
# so that one version's package is the same bytes each time.
set -euo pipefail
folder=$(realpath "$1")
version=$2
out=$(realpath -m "$3")
root=$(cd "$(dirname "$0")/../.." && pwd)
: "${SOURCE_DATE_EPOCH:?SOURCE_DATE_EPOCH must be set}"
vendor=$(bash "$root/tools/project-info.sh" vendor)
python=$(bash "$root/tools/python-with.sh" olefile)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
code() {
  "$python" -c "import uuid, sys; print(str(uuid.uuid5(uuid.UUID('6F0C3B52-8E1D-4B7A-9C35-2D7E41A9B0C4'), sys.argv[1])).upper())" "$1"
}
contents=$(cd "$folder" && find Pellamo -type f | LC_ALL=C sort | xargs sha256sum | sha256sum | cut -d' ' -f1)
product_code=$(code "product $version")
package_code=$(code "package $version $contents")

bash "$root/tools/windows/make-ico.sh" "$root/res/MAINICON.xpm" "$work/pellamo.ico"
ln -s "$folder/Pellamo" "$work/Pellamo"
cp "$root/packaging/windows/pellamo.wxs" "$work/"
cd "$work"
# wixl-heat names folders by a hash that takes in where this temporary
# folder is; they are numbered instead, in their (sorted) order.
find Pellamo/ -type f | LC_ALL=C sort |
  wixl-heat -p Pellamo/ --component-group AppFiles --var var.Stage --directory-ref INSTALLDIR --win64 |
  awk '{ while (match($0, /"dir[0-9A-F]+"/)) { id = substr($0, RSTART + 1, RLENGTH - 2);
           if (!(id in seen)) seen[id] = "folder" (++count);
           $0 = substr($0, 1, RSTART) seen[id] substr($0, RSTART + RLENGTH - 1) } print }' >files.wxs
wixl -a x64 -D Win64=yes -D Version="$version" -D Vendor="$vendor" -D ProductCode="$product_code" \
  -D PackageCode="$package_code" -D Stage=Pellamo -D Icon=pellamo.ico -o package.msi pellamo.wxs files.wxs
# Windows older than 10 is refused (wixl has no element for it). Importing a
# table replaces it whole, so wixl's own conditions (the one that refuses a
# downgrade among them) are exported and kept beside the new one.
msiinfo export package.msi LaunchCondition | tr -d '\r' >LaunchCondition.idt
printf '%s\t%s\n' \
  'Installed OR (VersionNT64 AND WINDOWSMAJOR = "#10" AND WINDOWSBUILD >= 15063)' \
  'Pellamo needs 64-bit Windows 10 (version 1703 or later) or Windows 11.' >>LaunchCondition.idt
grep -q 'WIX_DOWNGRADE_DETECTED' LaunchCondition.idt || {
  echo "make-msi.sh: wixl's package has no downgrade condition to keep" >&2
  exit 1
}
msibuild package.msi -i LaunchCondition.idt
# wixl gives no file a version, and hashes every file; versioned files get
# their versions instead, so that Windows Installer's rules for replacing
# files apply to them.
msiinfo export package.msi File >File.idt
msiinfo export package.msi MsiFileHash >MsiFileHash.idt
"$(bash "$root/tools/python-with.sh" pefile)" "$root/tools/windows/msi-file-versions.py" \
  "$folder/Pellamo" File.idt MsiFileHash.idt
msibuild package.msi -i File.idt
msibuild package.msi -i MsiFileHash.idt
"$python" "$root/tools/windows/msi-summary.py" package.msi "$package_code" "$SOURCE_DATE_EPOCH"
mv package.msi "$out"
echo "$product_code"
