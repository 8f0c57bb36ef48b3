#!/usr/bin/env bash
# Unpacks a Debian source package into build/sources/NAME, for libraries that
# Debian builds for the build machine only: the cross and WebAssembly builds
# compile them from this source, with their own compiler.
#
#   scripts/debian-source.sh NAME...
#
# apt-get source verifies the package against the signed source lists and
# applies Debian's patches. A deb-src entry for the system's suites is added
# when apt has none. Does nothing when build/sources/NAME already holds the
# version apt offers.
set -euo pipefail

sources_dir="$(cd "$(dirname "$0")/.." && pwd)/build/sources"
src_list=/etc/apt/sources.list.d/pelvaro-deb-src.sources

source_version() {
  apt-cache showsrc "$1" 2>/dev/null | awk '/^Version:/ {print $2; exit}'
}

has_deb_src() {
  grep -rqs -e '^deb-src' -e '^Types:.*deb-src' /etc/apt/sources.list /etc/apt/sources.list.d/
}

if ! has_deb_src; then
  echo "bootstrap: adding Debian's source lists to apt ($src_list)"
  . /etc/os-release
  cat >"$src_list" <<SOURCES
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $VERSION_CODENAME
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
  apt-get update -q
fi

for name in "$@"; do
  if [ -z "$(source_version "$name")" ]; then
    apt-get update -q
  fi
  version="$(source_version "$name")"
  if [ -z "$version" ]; then
    echo "bootstrap: apt offers no source package $name" >&2
    exit 1
  fi
  target="$sources_dir/$name"
  stamp="$target/.debian-version"
  if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$version" ]; then
    continue
  fi
  echo "bootstrap: unpacking the Debian source of $name $version into $target"
  work="$sources_dir/.$name-download"
  rm -rf "$target" "$work"
  mkdir -p "$work"
  # apt's sandbox user cannot write into root-owned build folders: download as root.
  (cd "$work" && apt-get source -q -o APT::Sandbox::User=root "$name=$version" >/dev/null)
  unpacked="$(find "$work" -mindepth 1 -maxdepth 1 -type d | head -n 1)"
  mv "$unpacked" "$target"
  rm -rf "$work"
  echo "$version" >"$stamp"
done
