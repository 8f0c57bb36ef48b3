#!/usr/bin/env bash
# Installs what the named targets need, and only that, when anything is
# missing. Safe to run again: it does nothing once everything is there.
#
#   scripts/bootstrap.sh TARGET...    e.g. `native`, or `test` for everything
#
# Each target lists its Debian packages below; add a package to the target
# that uses it. `wine32` also unpacks 32-bit Wine into a private root under
# build/ (scripts/wine32-root.sh), leaving the system's own Wine alone. The
# targets in `sources` also get Debian source packages unpacked into
# build/sources/ (scripts/debian-source.sh): libraries Debian builds for the
# build machine only, which those builds compile themselves.
set -euo pipefail

declare -A needs=(
  # The native build: plug-in module, headless host, CLI, tests and benchmarks
  # (make build, make demo, make bench); python3 runs the checks the tests register;
  # rsvg-convert and ImageMagick render and compare SVG files before and after a
  # run (the SVG tests, scripts/pelvaro-fidelity); zlib reads gzip-compressed SVG;
  # the crack meter (scripts/crack_meter.py) reads the pixels of its renders with
  # numpy and PIL.
  [native]="build-essential cmake ninja-build python3 libgtest-dev libgmock-dev nlohmann-json3-dev llvm
            libpugixml-dev zlib1g-dev rapidjson-dev libbenchmark-dev librsvg2-bin imagemagick
            libdragonbox-dev libfast-float-dev python3-numpy python3-pil"
  # The Inkscape extension's checks in the native suites: its .inx against the
  # schema Inkscape ships.
  [inkscape]="libxml2-utils inkscape"
  # The shipped 32-bit Windows DLL (make dll).
  [dll]="cmake ninja-build g++-mingw-w64-i686"
  # The structural check of the shipped DLL, in the native suites.
  [structure]="python3 python3-pefile"
  # The Win64 test build under wine64.
  [win64]="cmake ninja-build g++-mingw-w64-x86-64 googletest nlohmann-json3-dev rapidjson-dev wine64
           libdragonbox-dev libfast-float-dev dpkg-dev"
  # The static 32-bit x86 Linux build under qemu.
  [linux32]="cmake ninja-build g++-multilib googletest nlohmann-json3-dev rapidjson-dev qemu-user-static
             libdragonbox-dev libfast-float-dev dpkg-dev"
  # The Win32 host build that runs the shipped DLL under 32-bit Wine: the
  # 32-bit dynamic loader, the zlib1.dll Wine wants, qemu for kernels that
  # refuse 32-bit programs. Wine itself comes from scripts/wine32-root.sh.
  [wine32]="cmake ninja-build g++-mingw-w64-i686 googletest nlohmann-json3-dev rapidjson-dev libc6-i386 libz-mingw-w64 qemu-user-static
            libdragonbox-dev libfast-float-dev dpkg-dev"
  # The WebAssembly engine for the web page (emscripten, which brings node to
  # run its tests); llvm-rc compiles the resources it carries.
  [wasm]="cmake ninja-build emscripten llvm nlohmann-json3-dev rapidjson-dev libdragonbox-dev
          libfast-float-dev dpkg-dev"
  # Fuzz targets (clang's libFuzzer); they read with the native build's libraries.
  [fuzz]="clang libclang-rt-14-dev"
  # The web page's browser test in the native suites: headless Chromium driven
  # by playwright-core from npm (tests/web/node_modules, installed below).
  [web]="nodejs chromium"
)
# Debian source packages each target compiles itself (build/sources/NAME).
declare -A sources=(
  [win64]="pugixml"
  [linux32]="pugixml"
  [wine32]="pugixml"
  [wasm]="pugixml"
)
# Targets made of other targets.
declare -A includes=(
  [test]="native inkscape dll structure win64 linux32 wine32 wasm web"
)

usage() {
  echo "usage: scripts/bootstrap.sh TARGET..., targets: ${!needs[*]} ${!includes[*]}" >&2
  exit 2
}

(($# > 0)) || usage
targets=()
for t in "$@"; do
  if [ -n "${includes[$t]:-}" ]; then
    read -ra parts <<<"${includes[$t]}"
    targets+=("${parts[@]}")
  elif [ -n "${needs[$t]:-}" ]; then
    targets+=("$t")
  else
    echo "bootstrap: unknown target '$t'" >&2
    usage
  fi
done

declare -A wanted=()
for t in "${targets[@]}"; do
  for p in ${needs[$t]}; do wanted[$p]=1; done
done

missing=()
for p in "${!wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if ((${#missing[@]} > 0)); then
  echo "bootstrap: installing ${missing[*]}"
  if [ "$(id -u)" -ne 0 ]; then
    echo "bootstrap: these packages are missing and installing them needs root: ${missing[*]}" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

declare -A source_packages=()
for t in "${targets[@]}"; do
  for p in ${sources[$t]:-}; do source_packages[$p]=1; done
done
if ((${#source_packages[@]} > 0)); then
  bash "$(dirname "$0")/debian-source.sh" "${!source_packages[@]}"
fi

# Debian's nodejs comes without npm; a node from elsewhere may bring its own.
if [[ " ${targets[*]} " == *" web "* ]] && ! command -v npm >/dev/null; then
  echo "bootstrap: installing npm"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends npm
fi

for t in "${targets[@]}"; do
  if [ "$t" = wine32 ]; then
    bash "$(dirname "$0")/wine32-root.sh"
  fi
  if [ "$t" = web ]; then
    # The test's node packages, exactly as locked; again when the lock changes.
    web_tests="$(dirname "$0")/../tests/web"
    if ! cmp -s "$web_tests/package-lock.json" "$web_tests/node_modules/.package-lock.json.installed"; then
      echo "bootstrap: npm ci in tests/web"
      (cd "$web_tests" && npm ci --no-audit --no-fund) &&
        cp "$web_tests/package-lock.json" "$web_tests/node_modules/.package-lock.json.installed"
    fi
  fi
done
