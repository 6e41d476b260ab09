#!/usr/bin/env bash
# Puts the header-only form of the HTTP library the sandbox provider uses
# into DEST (default build/third_party/cpp-httplib): the same version and
# Debian patches as the installed libcpp-httplib-dev, whose compiled library
# a sanitizer cannot see into, and then the program's own patch (the server
# without the C++ locale, cmake/httplib-no-locale.patch). Taken from Debian's
# source package with apt-get, through a private apt state that leaves the
# machine's untouched.
#   bash scripts/httplib_header.sh [DEST]
set -euo pipefail
cd "$(dirname "$0")/.."
dest=$(realpath -m "${1:-build/third_party/cpp-httplib}")
own_patch=cmake/httplib-no-locale.patch
version="$(dpkg-query -W -f='${Version}' libcpp-httplib-dev) $(sha256sum "$own_patch" | cut -c1-16)"
source_name=$(dpkg-query -W -f='${source:Package}' libcpp-httplib-dev)
if [ -f "$dest/httplib.h" ] && [ "$(cat "$dest/VERSION" 2>/dev/null)" = "$version" ]; then exit 0; fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/parts" "$work/lists/partial" "$work/cache/archives/partial" "$work/src" "$work/tree"
# The machine's own Debian sources, as source indexes.
for f in /etc/apt/sources.list.d/*.sources; do
  [ -f "$f" ] && sed 's/^Types:.*/Types: deb-src/' "$f" > "$work/parts/$(basename "$f")"
done
{ cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null || true; } |
  sed -n 's/^deb \(.*\)/deb-src \1/p' > "$work/parts/lines.list"
apt_options=(-o "Dir::Etc::SourceList=$work/parts/lines.list" -o "Dir::Etc::SourceParts=$work/parts"
  -o "Dir::State::Lists=$work/lists" -o "Dir::Cache=$work/cache" -o "APT::Sandbox::User=root")
echo "fetching the source of $source_name ${version% *}"
apt-get -qq "${apt_options[@]}" update
(cd "$work/src" && apt-get -qq "${apt_options[@]}" source --download-only "$source_name=${version% *}" >/dev/null)
for tarball in "$work"/src/*.orig.tar.* "$work"/src/*.debian.tar.*; do tar -xf "$tarball" -C "$work/tree"; done
upstream=$(dirname "$(find "$work/tree" -maxdepth 2 -name httplib.h | head -n 1)")
if [ -f "$work/tree/debian/patches/series" ]; then
  while read -r patch_name _; do
    case "$patch_name" in ''|'#'*) continue ;; esac
    patch -s -d "$upstream" -p1 < "$work/tree/debian/patches/$patch_name"
  done < "$work/tree/debian/patches/series"
fi
patch -s -d "$upstream" -p1 < "$own_patch"
mkdir -p "$dest"
cp "$upstream/httplib.h" "$upstream/LICENSE" "$dest/"
echo "$version" > "$dest/VERSION"
echo "header-only $source_name $version in $dest"
