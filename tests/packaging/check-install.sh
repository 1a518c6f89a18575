#!/usr/bin/env bash
# `cmake --install --prefix` lays the installed tree out as documented:
# ontcomm in bin/, server and client under libexec/ontologie/ with the links
# ontologie-server and ontologie-client in bin/, the schema, the manuals, the
# service unit naming the installed server, the completion, and the
# cluster's examples. The tree still works when moved as a whole.
# Usage: check-install.sh BUILD_DIR
set -euo pipefail
. "$(dirname "$0")/lib.sh"
[ $# -eq 1 ] || fail "usage: check-install.sh BUILD_DIR"
install_into_scratch "$1"

for program in bin/ontcomm libexec/ontologie/server libexec/ontologie/client; do
  [ -f "$prefix/$program" ] && [ -x "$prefix/$program" ] || fail "$program is not installed as a program"
done
for name in server client; do
  link=$prefix/bin/ontologie-$name
  [ -L "$link" ] || fail "bin/ontologie-$name is not a link"
  [ "$(readlink -f "$link")" = "$(readlink -f "$prefix/libexec/ontologie/$name")" ] ||
    fail "bin/ontologie-$name does not lead to libexec/ontologie/$name"
  case $(readlink "$link") in /*) fail "bin/ontologie-$name is an absolute link" ;; esac
  [ ! -e "$prefix/bin/$name" ] || fail "the generic name bin/$name is installed"
done
for file in share/ontologie/server.sql share/ontologie/server.env \
            share/man/man1/ontcomm.1.gz share/man/man1/ontologie-client.1.gz \
            share/man/man8/ontologie-server.8.gz \
            share/bash-completion/completions/ontcomm \
            lib/systemd/system/ontologie-server.service lib/systemd/system/ontologie-web.service \
            lib/sysctl.d/ontologie-server.conf \
            share/doc/ontologie/copyright share/doc/ontologie/changelog.gz; do
  [ -s "$prefix/$file" ] || fail "$file is not installed"
done
for page in man1/ontcomm.1 man1/ontologie-client.1 man8/ontologie-server.8; do
  gzip -dc "$prefix/share/man/$page.gz" | cmp -s - "$(dirname "$0")/../../packaging/man/$(basename "$page")" ||
    fail "share/man/$page.gz is not the manual of the source tree"
done

# The cluster's examples are the very files that scripts/cluster starts its
# nodes and HAProxy from, and all of them.
source_conf=$(dirname "$0")/../../packaging/cluster
installed_conf=$prefix/share/doc/ontologie/examples
expect_eq "the installed cluster examples" "$(cd "$source_conf" && ls)" "$(cd "$installed_conf" && ls)"
for file in "$source_conf"/*; do
  cmp -s "$file" "$installed_conf/$(basename "$file")" ||
    fail "share/doc/ontologie/examples/$(basename "$file") is not packaging/cluster's"
done
grep -q '^conf="$root/packaging/cluster"$' "$(dirname "$0")/../../scripts/cluster" ||
  fail "scripts/cluster does not read packaging/cluster"

unit=$prefix/lib/systemd/system/ontologie-server.service
expect_eq "the unit's ExecStart" "ExecStart=$prefix/libexec/ontologie/server" "$(grep '^ExecStart=' "$unit")"
if grep -q '@[A-Z_]*@' "$unit"; then fail "the unit has unreplaced placeholders"; fi
web_unit=$prefix/lib/systemd/system/ontologie-web.service
expect_eq "the web unit's ExecStart" "ExecStart=$prefix/bin/ontologie serve --listen \${ONTOLOGIE_WEB_LISTEN} \$ONTOLOGIE_WEB_OPTIONS" \
  "$(grep '^ExecStart=' "$web_unit")"
if grep -q '@[A-Z_]*@' "$web_unit"; then fail "the web unit has unreplaced placeholders"; fi

# The installed programs run, and find nothing of the build tree: moved, the
# tree works the same.
moved=$scratch/moved
mv "$prefix" "$moved"
out=$("$moved/bin/ontcomm")
expect_eq "ontcomm without arguments" "" "$out"
status=0
"$moved/bin/ontologie-client" >"$scratch/out" 2>"$scratch/err" || status=$?
expect_eq "ontologie-client without arguments: status" 1 "$status"
expect_eq "ontologie-client without arguments: message" "usage: client ip_address" "$(cat "$scratch/err")"
status=0
ONTOLOGIE_KB_PORT=none "$moved/bin/ontologie-server" 2>"$scratch/err" || status=$?
expect_eq "ontologie-server with a bad port: status" 1 "$status"
expect_eq "ontologie-server with a bad port: message" "server: invalid ONTOLOGIE_KB_PORT" "$(cat "$scratch/err")"
echo "ok: installed tree under a prefix"
