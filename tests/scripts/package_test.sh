#!/usr/bin/env bash
# What a user installs: `make install` into a scratch DESTDIR, the manual
# page, and the .deb unpacked into a scratch root (nothing on the machine
# changes). Each installed program must run and find its own pages.
# Usage: package_test.sh install|manual|deb BUILD_DIR SOURCE_DIR
set -euo pipefail

mode=$1
build=$(cd "$2" && pwd)
source_dir=$(cd "$3" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# The program under ROOT/PREFIX runs, and lays out the installed start page
# with its links pointing at installed files.
check_installed() {
  local root=$1 prefix=$2
  local bin="$root$prefix/bin/velloran" data="$root$prefix/share/velloran"
  for file in "$bin" "$root$prefix/share/man/man1/velloran.1.gz" "$data/start.gmi" "$data/README.md" \
    "$data/sample.md" "$data/sample.html" "$data/sample.txt" "$data/sample.gopher"; do
    [[ -f $file ]] || fail "not installed: ${file#"$root"}"
  done
  local version
  version=$("$bin" --version) || fail "--version exits with $?"
  echo "$version"
  [[ $version == "velloran "[0-9]* ]] || fail "--version prints '$version'"
  local dump
  dump=$("$bin" --dump --width 60 "$data/start.gmi") || fail "--dump of start.gmi exits with $?"
  head -3 <<<"$dump"  # a pipe from echo could die of SIGPIPE under pipefail
  grep -q '^=> ' <<<"$dump" && fail "the start page was not laid out as gemtext"
  grep -qx '\[1\] README.md' <<<"$dump" || fail "the installed start page does not link README.md beside it"
  # The guide F1 opens is found from the program's own place.
  "$bin" --dump "$data/README.md" >/dev/null || fail "--dump of README.md exits with $?"
}

case $mode in
  install)
    DESTDIR="$scratch/root" cmake --install "$build" >/dev/null
    check_installed "$scratch/root" /usr/local
    ;;
  manual)
    warnings=$(groff -ww -man -Tutf8 -z "$source_dir/docs/velloran.1" 2>&1)
    [[ -z $warnings ]] || fail "groff warns: $warnings"
    text=$(groff -man -Tutf8 "$source_dir/docs/velloran.1" 2>/dev/null | sed 's/\x08.//g')
    # Every option and every command is described.
    for word in --dump --width --help --version bookmark tag history wrap dl print identity chcp \
      bookmark.txt tag.txt out.txt known_hosts.txt identities.txt identities/ Downloads/ 'EXIT STATUS'; do
      grep -qF -- "$word" <<<"$text" || fail "the manual page does not mention $word"
    done
    ;;
  deb)
    cpack --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
      { cat "$scratch/cpack.log"; fail "cpack failed"; }
    debs=("$scratch"/out/velloran_*.deb)
    [[ -f ${debs[0]} ]] || fail "no .deb made"
    deb=${debs[0]}
    echo "made ${deb##*/}"
    dpkg-deb -f "$deb" Package Version Architecture Depends Built-Using
    depends=$(dpkg-deb -f "$deb" Depends)
    built_using=$(dpkg-deb -f "$deb" Built-Using)
    [[ -n $depends ]] || fail "no Depends field"
    if grep -q 'VELLORAN_SYSTEM_LIBS:BOOL=ON' "$build/CMakeCache.txt"; then
      for package in libcurl4 libssl3; do
        grep -q "\\b$package\\b" <<<"$depends" || fail "Depends lacks $package: $depends"
      done
    else
      # Only the C library stays shared in the default build.
      [[ $depends =~ ^libc6(\ \([^\)]*\))?$ ]] || fail "Depends is more than libc6: $depends"
      for source in curl openssl utf8proc; do
        grep -Eq "(^|, )$source \(= [^)]+\)" <<<"$built_using" ||
          fail "Built-Using does not name $source: '$built_using'"
      done
    fi
    dpkg-deb -x "$deb" "$scratch/root"
    check_installed "$scratch/root" /usr
    ;;
  *)
    fail "unknown mode $mode"
    ;;
esac
echo "ok: $mode"
