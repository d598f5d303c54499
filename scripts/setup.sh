#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the bundled test
# servers need. Quick no-op when everything is present.
#
#   scripts/setup.sh            the Linux build and its tests
#   scripts/setup.sh windows    the Windows cross build and its tests under wine
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config make dpkg-dev
  libcurl4-openssl-dev libssl-dev libutf8proc-dev
  libgtest-dev libgmock-dev libbenchmark-dev libvterm-dev
  clang libclang-rt-14-dev
  python3 openssl ca-certificates valgrind groff-base
  molly-brown gophernicus nginx-light
)

case "${1:-}" in
  "") ;;
  windows)
    # The cross compiler (posix threads), its dependencies' build (perl and
    # make for OpenSSL), GoogleTest's sources, and wine and tmux for the
    # tests. (CPack writes the zip itself.)
    packages+=(
      g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 mingw-w64-common perl
      googletest wine wine64 tmux
    )
    ;;
  *)
    echo "setup: unknown set-up '$1' (use no argument, or 'windows')" >&2
    exit 2
    ;;
esac

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  if [[ "$status" != "install ok installed" ]]; then
    missing+=("$p")
  fi
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

echo "setup: installing ${missing[*]}"
sudo_cmd=()
if [[ $(id -u) -ne 0 ]]; then
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q </dev/null
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}" </dev/null
