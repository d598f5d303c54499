#!/usr/bin/env bash
# Builds the static libraries velloran links by default, from Debian's own
# source packages with Debian's patches applied, and prints the prefix that
# holds them (include/, lib/).
#
#   scripts/deps.sh [TRIPLE]     TRIPLE defaults to the host compiler's
#
# For the host: a lean libcurl (OpenSSL and utf8proc come from the system's
# static archives). For x86_64-w64-mingw32: OpenSSL 3, the same lean libcurl
# and utf8proc, all cross-built, with the licence texts in share/licenses/.
#
# Only HTTP, HTTPS, Gopher and Gophers over OpenSSL are built into libcurl:
# every protocol velloran never meant to speak is gone from the binary, so
# no link or redirect can reach it. The result is cached outside the clone,
# keyed by this script's content and the triple, so a fresh clone on the
# same machine (and CI) reuses it; editing this script rebuilds it.
set -euo pipefail

host_triple=$(gcc -dumpmachine)
triple=${1:-$host_triple}
windows_triple=x86_64-w64-mingw32

fail() {
  echo "deps: $*" >&2
  exit 1
}

if [[ "$triple" != "$host_triple" && "$triple" != "$windows_triple" ]]; then
  fail "no build for '$triple': only the host ($host_triple) and $windows_triple are built here"
fi

key=$(cat "$0" | sha256sum | cut -c1-16)
cache_root=${VELLORAN_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/velloran}
prefix="$cache_root/deps-$key/$triple"

if [[ -f "$prefix/.complete" ]]; then
  echo "$prefix"
  exit 0
fi

tools=(apt-get dpkg-source cmake ninja)
if [[ "$triple" == "$windows_triple" ]]; then
  tools+=(make perl "$triple-gcc-posix" "$triple-ar" "$triple-ranlib" "$triple-windres")
fi
for tool in "${tools[@]}"; do
  command -v "$tool" >/dev/null || fail "'$tool' is missing (scripts/setup.sh installs it)"
done

work=$(mktemp -d "${TMPDIR:-/tmp}/velloran-deps.XXXXXX")
trap 'rm -rf "$work"' EXIT
jobs=${JOBS:-2}

# A private deb-src list for the archive this machine already uses, so the
# machine's own apt configuration stays as it is.
apt_dir="$work/apt"
apt_opts=(-q -o "Dir::Etc::SourceList=$apt_dir/sources.list" -o Dir::Etc::SourceParts=/dev/null
  -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache" -o Debug::NoLocking=1
  -o APT::Sandbox::User=root)
read_source_index() {
  mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
  local keyring=/usr/share/keyrings/debian-archive-keyring.gpg
  local codename
  codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
  [[ -n "$codename" && -f "$keyring" ]] || fail "this is not a Debian machine with its archive keyring"
  {
    echo "deb-src [signed-by=$keyring] http://deb.debian.org/debian $codename main"
    echo "deb-src [signed-by=$keyring] http://deb.debian.org/debian $codename-updates main"
    echo "deb-src [signed-by=$keyring] http://deb.debian.org/debian-security $codename-security main"
  } >"$apt_dir/sources.list"
  apt-get "${apt_opts[@]}" update >"$work/apt-update.log" 2>&1 ||
    { cat "$work/apt-update.log" >&2; fail "cannot read Debian's source index (no network?)"; }
}

# The newest version of a source package whose files the mirror serves: a
# security update may be listed before all of its files have arrived.
fetch_source() {
  local package=$1
  local versions version fetched=
  versions=$(apt-cache "${apt_opts[@]}" showsrc "$package" | sed -n 's/^Version: //p' | sort -u | sort -r -V)
  for version in $versions; do
    rm -f "$work/${package}"_*
    if (cd "$work" && apt-get "${apt_opts[@]}" source --download-only "$package=$version" \
      >>"$work/apt-source.log" 2>&1); then
      fetched=$version
      break
    fi
  done
  [[ -n "$fetched" ]] ||
    { cat "$work/apt-source.log" >&2; fail "cannot download the source package '$package'"; }
  local dsc
  dsc=$(ls "$work"/"${package}"_*.dsc | head -n1)
  # The archive's signed index already vouched for the files' checksums.
  dpkg-source --no-check -x "$dsc" "$work/$package-src" >"$work/dpkg-source.log" 2>&1 ||
    { cat "$work/dpkg-source.log" >&2; fail "cannot unpack $dsc"; }
  basename "$dsc" .dsc >"$work/$package.version"
}

# OpenSSL reads openssl.cnf from OPENSSLDIR by itself, and MODULESDIR and
# ENGINESDIR derive from the prefix. On Windows any user may create a
# folder such as C:\usr\local\ssl, so every one of those paths points into
# the system folder, which only administrators can write. Nothing is
# installed there: the headers and archives are copied into the stage.
build_openssl_windows() {
  local stage=$1
  local system_dir=C:/Windows/System32/OpenSSL
  (cd "$work/openssl-src" &&
    ./Configure mingw64 --cross-compile-prefix="$triple-" no-shared no-tests no-module no-engine \
      --prefix="$system_dir" --openssldir=ssl >"$work/openssl-configure.log" 2>&1) ||
    { tail -40 "$work/openssl-configure.log" >&2; fail "OpenSSL's configuration failed"; }
  # Configure judges "C:/..." by this machine's rules, where it is relative:
  # hence the relative --openssldir, and this check of what it made of it.
  grep -qx "OPENSSLDIR=$system_dir/ssl" "$work/openssl-src/Makefile" ||
    fail "OpenSSL's OPENSSLDIR is not $system_dir/ssl"
  # One goal only: two goals in one parallel make race and leave a broken object.
  make -C "$work/openssl-src" -j "$jobs" build_libs >"$work/openssl-build.log" 2>&1 ||
    { tail -40 "$work/openssl-build.log" >&2; fail "OpenSSL's build failed"; }
  mkdir -p "$stage/include/openssl" "$stage/lib" "$stage/share/licenses/openssl"
  cp "$work/openssl-src"/include/openssl/*.h "$stage/include/openssl/"
  cp "$work/openssl-src"/libssl.a "$work/openssl-src"/libcrypto.a "$stage/lib/"
  cp "$work/openssl-src/LICENSE.txt" "$stage/share/licenses/openssl/"
}

# utf8proc is one C file; its own build would ask for a newer CMake.
build_utf8proc_windows() {
  local stage=$1
  local src="$work/utf8proc-src"
  "$triple-gcc-posix" -O2 -DUTF8PROC_STATIC -c "$src/utf8proc.c" -o "$work/utf8proc.o" ||
    fail "utf8proc's build failed"
  mkdir -p "$stage/include" "$stage/lib" "$stage/share/licenses/utf8proc"
  "$triple-ar" rcs "$stage/lib/libutf8proc.a" "$work/utf8proc.o"
  cp "$src/utf8proc.h" "$stage/include/"
  cp "$src/LICENSE.md" "$stage/share/licenses/utf8proc/"
}

build_curl() {
  local stage=$1
  local off=(
    DICT FILE FTP IMAP LDAP LDAPS MQTT POP3 RTSP SMB SMTP TELNET TFTP
    NETRC ALTSVC HSTS NTLM
  )
  local flags=()
  for feature in "${off[@]}"; do flags+=("-DCURL_DISABLE_$feature=ON"); done
  if [[ "$triple" == "$windows_triple" ]]; then
    cat >"$work/toolchain.cmake" <<TOOLCHAIN
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER $triple-gcc-posix)
set(CMAKE_RC_COMPILER $triple-windres)
set(CMAKE_FIND_ROOT_PATH /usr/$triple $stage)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
TOOLCHAIN
    # No CA paths of this machine baked in (https uses the system store),
    # and no openssl.cnf loaded behind velloran's back.
    flags+=(-DCMAKE_TOOLCHAIN_FILE="$work/toolchain.cmake" -DOPENSSL_ROOT_DIR="$stage"
      -DCURL_USE_SCHANNEL=OFF -DCURL_CA_BUNDLE=none -DCURL_CA_PATH=none
      -DCURL_DISABLE_OPENSSL_AUTO_LOAD_CONFIG=ON)
  else
    flags+=(-DCMAKE_POSITION_INDEPENDENT_CODE=ON)
  fi
  cmake -S "$work/curl-src" -B "$work/curl-build" -G Ninja \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$stage" \
    -DBUILD_SHARED_LIBS=OFF -DBUILD_CURL_EXE=OFF -DBUILD_TESTING=OFF -DENABLE_MANUAL=OFF \
    -DCURL_USE_OPENSSL=ON -DOPENSSL_USE_STATIC_LIBS=ON \
    -DCURL_ZLIB=OFF -DCURL_BROTLI=OFF -DCURL_ZSTD=OFF -DUSE_NGHTTP2=OFF -DUSE_LIBIDN2=OFF \
    -DCURL_USE_LIBPSL=OFF -DCURL_USE_LIBSSH2=OFF -DCURL_USE_LIBSSH=OFF -DCURL_USE_GSSAPI=OFF \
    -DUSE_NGTCP2=OFF -DUSE_QUICHE=OFF -DUSE_MSH3=OFF -DENABLE_WEBSOCKETS=OFF \
    -DENABLE_THREADED_RESOLVER=ON \
    "${flags[@]}" >"$work/curl-cmake.log" 2>&1 ||
    { tail -40 "$work/curl-cmake.log" >&2; fail "libcurl's configuration failed"; }
  cmake --build "$work/curl-build" -j "$jobs" >"$work/curl-build.log" 2>&1 ||
    { tail -40 "$work/curl-build.log" >&2; fail "libcurl's build failed"; }
  cmake --install "$work/curl-build" >/dev/null
  if [[ "$triple" == "$windows_triple" ]]; then
    mkdir -p "$stage/share/licenses/curl"
    cp "$work/curl-src/COPYING" "$stage/share/licenses/curl/"
  fi
}

stage="$work/stage"
read_source_index
if [[ "$triple" == "$windows_triple" ]]; then
  echo "deps: cross-building OpenSSL, libcurl and utf8proc from Debian's source for $triple (once per machine)" >&2
  packages=(openssl curl utf8proc)
  for package in "${packages[@]}"; do fetch_source "$package"; done
  build_openssl_windows "$stage"
  build_utf8proc_windows "$stage"
else
  echo "deps: building a lean libcurl from Debian's source for $triple (once per machine)" >&2
  packages=(curl)
  fetch_source curl
fi
build_curl "$stage"
for package in "${packages[@]}"; do cat "$work/$package.version"; done >"$stage/SOURCE-VERSIONS"
touch "$stage/.complete"
mkdir -p "$(dirname "$prefix")"
rm -rf "$prefix"
mv "$stage" "$prefix"
echo "deps: $(tr '\n' ' ' <"$prefix/SOURCE-VERSIONS")in $prefix" >&2
echo "$prefix"
