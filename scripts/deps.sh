#!/usr/bin/env bash
# Builds the lean static libcurl that velloran links by default, from
# Debian's own source package with Debian's patches applied, and prints the
# prefix that holds it (include/, lib/libcurl.a).
#
#   scripts/deps.sh [TRIPLE]     TRIPLE defaults to the host compiler's
#
# Only HTTP, HTTPS, Gopher and Gophers over OpenSSL are built in: every
# protocol velloran never meant to speak is gone from the binary, so no
# link or redirect can reach it. The result is cached outside the clone,
# keyed by this script's content and the triple, so a fresh clone on the
# same machine (and CI) reuses it; editing this script rebuilds it.
set -euo pipefail

host_triple=$(gcc -dumpmachine)
triple=${1:-$host_triple}

fail() {
  echo "deps: $*" >&2
  exit 1
}

if [[ "$triple" != "$host_triple" ]]; then
  fail "no cross build for '$triple' yet: only the host ($host_triple) is built here"
fi

key=$(cat "$0" | sha256sum | cut -c1-16)
cache_root=${VELLORAN_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/velloran}
prefix="$cache_root/deps-$key/$triple"

if [[ -f "$prefix/.complete" ]]; then
  echo "$prefix"
  exit 0
fi

for tool in apt-get dpkg-source cmake ninja; do
  command -v "$tool" >/dev/null || fail "'$tool' is missing (scripts/setup.sh installs it)"
done

work=$(mktemp -d "${TMPDIR:-/tmp}/velloran-deps.XXXXXX")
trap 'rm -rf "$work"' EXIT

# A private deb-src list for the archive this machine already uses, so the
# machine's own apt configuration stays as it is.
fetch_source() {
  local package=$1
  local apt_dir="$work/apt"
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
  local opts=(-q -o "Dir::Etc::SourceList=$apt_dir/sources.list" -o Dir::Etc::SourceParts=/dev/null
    -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache" -o Debug::NoLocking=1
    -o APT::Sandbox::User=root)
  apt-get "${opts[@]}" update >"$work/apt-update.log" 2>&1 ||
    { cat "$work/apt-update.log" >&2; fail "cannot read Debian's source index (no network?)"; }
  (cd "$work" && apt-get "${opts[@]}" source --download-only "$package" >"$work/apt-source.log" 2>&1) ||
    { cat "$work/apt-source.log" >&2; fail "cannot download the source package '$package'"; }
  local dsc
  dsc=$(ls "$work"/"${package}"_*.dsc | head -n1)
  # The archive's signed index already vouched for the files' checksums.
  dpkg-source --no-check -x "$dsc" "$work/$package-src" >"$work/dpkg-source.log" 2>&1 ||
    { cat "$work/dpkg-source.log" >&2; fail "cannot unpack $dsc"; }
  basename "$dsc" .dsc >"$work/$package.version"
}

build_curl() {
  local stage=$1
  local off=(
    DICT FILE FTP IMAP LDAP LDAPS MQTT POP3 RTSP SMB SMTP TELNET TFTP
    NETRC ALTSVC HSTS NTLM
  )
  local flags=()
  for feature in "${off[@]}"; do flags+=("-DCURL_DISABLE_$feature=ON"); done
  cmake -S "$work/curl-src" -B "$work/curl-build" -G Ninja \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$stage" \
    -DCMAKE_POSITION_INDEPENDENT_CODE=ON \
    -DBUILD_SHARED_LIBS=OFF -DBUILD_CURL_EXE=OFF -DBUILD_TESTING=OFF -DENABLE_MANUAL=OFF \
    -DCURL_USE_OPENSSL=ON -DOPENSSL_USE_STATIC_LIBS=ON \
    -DCURL_ZLIB=OFF -DCURL_BROTLI=OFF -DCURL_ZSTD=OFF -DUSE_NGHTTP2=OFF -DUSE_LIBIDN2=OFF \
    -DCURL_USE_LIBPSL=OFF -DCURL_USE_LIBSSH2=OFF -DCURL_USE_LIBSSH=OFF -DCURL_USE_GSSAPI=OFF \
    -DUSE_NGTCP2=OFF -DUSE_QUICHE=OFF -DUSE_MSH3=OFF -DENABLE_WEBSOCKETS=OFF \
    -DENABLE_THREADED_RESOLVER=ON \
    "${flags[@]}" >"$work/curl-cmake.log" 2>&1 ||
    { tail -40 "$work/curl-cmake.log" >&2; fail "libcurl's configuration failed"; }
  cmake --build "$work/curl-build" -j "${JOBS:-2}" >"$work/curl-build.log" 2>&1 ||
    { tail -40 "$work/curl-build.log" >&2; fail "libcurl's build failed"; }
  cmake --install "$work/curl-build" >/dev/null
}

echo "deps: building a lean libcurl from Debian's source for $triple (once per machine)" >&2
fetch_source curl
stage="$work/stage"
build_curl "$stage"
cp "$work/curl.version" "$stage/SOURCE-VERSIONS"
touch "$stage/.complete"
mkdir -p "$(dirname "$prefix")"
rm -rf "$prefix"
mv "$stage" "$prefix"
echo "deps: $(cat "$prefix/SOURCE-VERSIONS") in $prefix" >&2
echo "$prefix"
