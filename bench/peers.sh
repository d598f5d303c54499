#!/usr/bin/env bash
# make bench-peers: installs the peer browsers and gnuplot from Debian when
# they are missing, then compares them with velloran (bench/peers.py).
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(lynx w3m elinks links2 gnuplot-nox python3 time)
missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "bench-peers: installing ${missing[*]}"
  sudo_cmd=()
  [[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -q </dev/null
  "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}" </dev/null
fi
exec python3 bench/peers.py "$@" build/velloran
