#!/usr/bin/env bash
# One-step set-up on Debian 12: installs the missing packages of
# tools/debian-packages.txt, configures and builds into build/, then
#   run [vocalink] [args...]  starts Lettrix (or Vocalink) from build/bin
#   test                      runs every test through CTest
#   build                     only builds
#   clang                     also compiles both programs' model code with
#                             clang into build-clang/, so it stays portable
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$here"
action=${1:-run}
shift || true

install_missing() {
  local missing=()
  while read -r pkg; do
    [[ -z "$pkg" || "$pkg" == \#* ]] && continue
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$pkg")
    fi
  done < tools/debian-packages.txt
  if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    local sudo=()
    [[ $(id -u) -ne 0 ]] && sudo=(sudo)
    "${sudo[@]}" apt-get update -q
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
  fi
}

build() {
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
  cmake --build build -j "$(nproc)"
}

install_missing
[[ "$action" == clang ]] || build

case "$action" in
  build) ;;
  clang)
    CC=clang CXX=clang++ cmake -S . -B build-clang -G Ninja -DCMAKE_BUILD_TYPE=Debug \
      -DBUILD_TESTING=OFF -DBUILD_BENCHMARKS=OFF
    cmake --build build-clang -j "$(nproc)" --target common_core lettrix_model vocalink_model
    ;;
  test)
    ctest --test-dir build --output-on-failure -j "$(nproc)"
    ;;
  run)
    program=lettrix
    if [[ "${1:-}" == vocalink ]]; then
      program=vocalink
      shift
    fi
    exec "build/bin/$program" "$@"
    ;;
  *)
    echo "usage: $0 [run [vocalink] [args...] | test | build | clang]" >&2
    exit 2
    ;;
esac
