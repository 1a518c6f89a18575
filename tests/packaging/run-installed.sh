#!/usr/bin/env bash
# The programs of the unpacked package run from its tree, without a
# database: the tool reports the unreachable database, and the server and
# the client talk over the loopback address, the server answering every
# request with the error that a missing database gives.
# Usage: run-installed.sh ROOT
set -euo pipefail
. "$(dirname "$0")/lib.sh"
[ $# -eq 1 ] || fail "usage: run-installed.sh ROOT"
bin=$1/usr/bin
[ -x "$bin/ontcomm" ] || fail "no unpacked package in $1"

# Nothing listens on this port: every database connection fails at once.
unset ONTOLOGIE_DB_SOCKET ONTOLOGIE_DB_PASSWORD
export ONTOLOGIE_DB_HOST=127.0.0.1 ONTOLOGIE_DB_PORT
ONTOLOGIE_DB_PORT=$(free_port)

expect_eq "ontcomm without arguments" "" "$("$bin/ontcomm")"
status=0
out=$("$bin/ontcomm" insterm cat 2>"$scratch/err") || status=$?
expect_eq "ontcomm insterm cat, no database" "#2 : mysql db error" "$out"
expect_eq "ontcomm status" 0 "$status"
expect_eq "ontcomm standard error" "" "$(cat "$scratch/err")"

status=0
"$bin/ontologie-client" 127.0.0.1 extra >/dev/null 2>"$scratch/err" || status=$?
expect_eq "client with two arguments: status" 1 "$status"
expect_eq "client with two arguments: message" "usage: client ip_address" "$(cat "$scratch/err")"

export ONTOLOGIE_KB_PORT ONTOLOGIE_KB_ADDRESS=127.0.0.1
ONTOLOGIE_KB_PORT=$(free_port)
status=0
"$bin/ontologie-client" 127.0.0.1 </dev/null 2>"$scratch/err" || status=$?
expect_eq "client without a server: status" 1 "$status"
expect_eq "client without a server: message" "client: can't connect to server" "$(cat "$scratch/err")"

"$bin/ontologie-server" 2>"$scratch/server.log" &
server=$!
cleanup_steps=("kill $server; wait $server" "${cleanup_steps[@]}")
wait_listening "$ONTOLOGIE_KB_PORT" "$server" ||
  fail "the server does not listen: $(cat "$scratch/server.log")"

printf '\ninsterm cat\ngeneral cat\nquit\n' | "$bin/ontologie-client" 127.0.0.1 >"$scratch/out" 2>"$scratch/err" ||
  fail "the client failed: $(cat "$scratch/err")"
expect_eq "replies" "error: error evaluating command
error: unable to connect to db
error: no connection to db" "$(cat "$scratch/out")"
grep -qx 'Failed to connect to database' "$scratch/server.log" ||
  fail "the server's log lacks the connection failure: $(cat "$scratch/server.log")"
echo "ok: installed programs run without a database"
