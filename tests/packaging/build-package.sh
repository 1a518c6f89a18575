#!/usr/bin/env bash
# Builds the Debian package with CPack, checks its description, its
# changelog and its dependencies (exactly the packages of the libraries that
# the installed programs link), unpacks it into ROOT for the tests that run
# it, and leaves the package itself in DEB_DIR for those that install it.
# Usage: build-package.sh BUILD_DIR ROOT DEB_DIR
set -euo pipefail
. "$(dirname "$0")/lib.sh"
[ $# -eq 3 ] || fail "usage: build-package.sh BUILD_DIR ROOT DEB_DIR"
build=$1 root=$2 deb_dir=$3
need cpack
need dpkg-deb
need dpkg-shlibdeps
need readelf

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/cpack" >"$scratch/cpack.log" 2>&1 ||
  fail "cpack failed: $(cat "$scratch/cpack.log")"
debs=("$scratch"/cpack/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single package: ${debs[*]}"
deb=${debs[0]}

expect_eq "Package" ontologie "$(dpkg-deb -f "$deb" Package)"
expect_eq "Architecture" "$(dpkg --print-architecture)" "$(dpkg-deb -f "$deb" Architecture)"
[ -n "$(dpkg-deb -f "$deb" Description)" ] || fail "the package has no description"

rm -rf "$root"
mkdir -p "$root"
dpkg-deb -x "$deb" "$root"
for path in usr/bin/ontcomm usr/bin/ontologie usr/bin/ontologie-server usr/bin/ontologie-client \
            usr/libexec/ontologie/server usr/libexec/ontologie/client \
            usr/share/ontologie/server.sql usr/share/ontologie/server.env \
            usr/share/man/man1/ontcomm.1.gz usr/share/man/man1/ontologie.1.gz \
            usr/share/man/man1/ontologie-client.1.gz \
            usr/share/man/man8/ontologie-server.8.gz \
            usr/share/bash-completion/completions/ontcomm \
            usr/share/bash-completion/completions/ontologie \
            usr/lib/systemd/system/ontologie-server.service \
            usr/lib/systemd/system/ontologie-web.service \
            usr/lib/sysctl.d/ontologie-server.conf \
            usr/share/doc/ontologie/copyright usr/share/doc/ontologie/changelog.gz \
            usr/share/doc/ontologie/examples/galera.cnf usr/share/doc/ontologie/examples/haproxy.cfg; do
  [ -e "$root/$path" ] || fail "the package lacks /$path"
done
expect_eq "the reserved port" "net.ipv4.ip_local_reserved_ports = 42000" \
  "$(grep -v '^#' "$root/usr/lib/sysctl.d/ontologie-server.conf")"
# The newest changelog entry names the version being packaged.
expect_eq "the changelog's version" "$(dpkg-deb -f "$deb" Version)" \
  "$(gzip -dc "$root/usr/share/doc/ontologie/changelog.gz" | sed -n '1s/^ontologie (\([^)]*\)).*/\1/p')"
expect_eq "the unit's ExecStart" "ExecStart=/usr/libexec/ontologie/server" \
  "$(grep '^ExecStart=' "$root/usr/lib/systemd/system/ontologie-server.service")"
expect_eq "the web unit's ExecStart" 'ExecStart=/usr/bin/ontologie serve --listen ${ONTOLOGIE_WEB_LISTEN} $ONTOLOGIE_WEB_OPTIONS' \
  "$(grep '^ExecStart=' "$root/usr/lib/systemd/system/ontologie-web.service")"

# The packages that own the libraries the programs name as NEEDED.
owner() {  # owner LIBRARY_PATH: the package that installed it
  local path=$1 found
  for candidate in "$path" "$(readlink -f "$path")" "${path#/usr}" "/usr$path"; do
    if found=$(dpkg -S "$candidate" 2>/dev/null); then
      echo "${found%%:*}"
      return
    fi
  done
  fail "no package owns $path"
}
wanted=()
for program in usr/bin/ontcomm usr/bin/ontologie usr/libexec/ontologie/server usr/libexec/ontologie/client; do
  for soname in $(readelf -d "$root/$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
    path=$(ldd "$root/$program" | awk -v so="$soname" '$1 == so { print $3 }')
    [ -n "$path" ] || fail "$program: $soname is not found"
    wanted+=("$(owner "$path")")
  done
done
expected=$(printf '%s\n' "${wanted[@]}" | sort -u | tr '\n' ' ')
depends=$(dpkg-deb -f "$deb" Depends | tr ',' '\n' | sed 's/(.*)//; s/ //g' | sed '/^$/d' | sort -u | tr '\n' ' ')
expect_eq "Depends" "$expected" "$depends"
rm -rf "$deb_dir"
mkdir -p "$deb_dir"
cp "$deb" "$deb_dir/"
echo "ok: $(basename "$deb"), Depends: $(dpkg-deb -f "$deb" Depends)"
