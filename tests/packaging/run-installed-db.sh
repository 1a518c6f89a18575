#!/usr/bin/env bash
# The programs of the unpacked package, on a real database: the tool on a
# database of its own, and the server on another, with the tables made by
# the installed schema file, driven through the installed client.
# Usage: run-installed-db.sh ROOT   (ONTOLOGIE_DB_* name the database server)
set -euo pipefail
. "$(dirname "$0")/lib.sh"
[ $# -eq 1 ] || fail "usage: run-installed-db.sh ROOT"
require_database
bin=$1/usr/bin
[ -x "$bin/ontcomm" ] || fail "no unpacked package in $1"
client=$(command -v mariadb || command -v mysql) || skip "no mariadb client installed"

# The administrative client reads the account from a private option file,
# so that the password never appears on a command line.
(umask 077
 {
   echo "[client]"
   echo "user=${ONTOLOGIE_DB_USER:-root}"
   [ -z "${ONTOLOGIE_DB_PASSWORD:-}" ] || echo "password=$ONTOLOGIE_DB_PASSWORD"
   echo "host=${ONTOLOGIE_DB_HOST:-127.0.0.1}"
   [ -z "${ONTOLOGIE_DB_PORT:-}" ] || echo "port=$ONTOLOGIE_DB_PORT"
   [ -z "${ONTOLOGIE_DB_SOCKET:-}" ] || echo "socket=$ONTOLOGIE_DB_SOCKET"
 } >"$scratch/client.cnf")
sql() { "$client" --defaults-file="$scratch/client.cnf" "$@"; }

tool_db=ontologie_pkg_${$}_tool
server_db=ontologie_pkg_${$}_server
sql -e "CREATE DATABASE $tool_db; CREATE DATABASE $server_db" || fail "cannot create the test databases"
cleanup_steps=("sql -e 'DROP DATABASE IF EXISTS $tool_db; DROP DATABASE IF EXISTS $server_db'" "${cleanup_steps[@]}")

# The tool.
tool() { ONTOLOGIE_DB_NAME=$tool_db "$bin/ontcomm" "$@"; }
expect_eq "ontcomm newont" "#0 ok" "$(tool newont)"
expect_eq "ontcomm insterm animal" "#0 ok" "$(tool insterm animal)"
expect_eq "ontcomm insterm dog" "#0 ok" "$(tool insterm dog)"
expect_eq "ontcomm insterm dog again" "#7 : term already exists" "$(tool insterm dog)"
expect_eq "ontcomm insrel animal dog" "#0 ok" "$(tool insrel animal dog)"
expect_eq "ontcomm gen dog" "<dog, animal>
#0 ok" "$(tool gen dog)"
expect_eq "ontcomm gen animal" "<animal, >" "$(tool gen animal)"
expect_eq "ontcomm remterm dog" "#4 : The term is related" "$(tool remterm dog)"

# The server, on the tables of the installed schema.
sql "$server_db" <"$1/usr/share/ontologie/server.sql" || fail "the installed schema does not load"
export ONTOLOGIE_DB_NAME=$server_db ONTOLOGIE_KB_ADDRESS=127.0.0.1 ONTOLOGIE_KB_PORT
ONTOLOGIE_KB_PORT=$(free_port)
"$bin/ontologie-server" 2>"$scratch/server.log" &
server=$!
cleanup_steps=("kill $server; wait $server" "${cleanup_steps[@]}")
wait_listening "$ONTOLOGIE_KB_PORT" "$server" ||
  fail "the server does not listen: $(cat "$scratch/server.log")"

printf '%s\n' "insterm animal" "insterm dog" "insrel animal dog" "general dog" "general animal" \
  "remterm dog" "general dog" "quit" |
  "$bin/ontologie-client" 127.0.0.1 >"$scratch/out" 2>"$scratch/err" ||
  fail "the client failed: $(cat "$scratch/err")"
expect_eq "replies" "ok: term added
ok: term added
ok: relation added
animal
ok: term has no generalisation
ok: term deleted
error: term is not in kb" "$(cat "$scratch/out")"
echo "ok: installed programs on a database"
