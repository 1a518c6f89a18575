#!/usr/bin/env bash
# scripts/run as a new user meets it, each run in a folder of its own on a
# port of its own: it serves and points the tool at a database of its own; a
# second run in the same folder leaves the first alone; a port held by a
# closed outgoing connection is waited for; a server or database that cannot
# start ends the run with a message and a non-zero status.
# Usage: run_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
root=$1
build=$2
# shellcheck source=tests/packaging/lib.sh
. "$root/tests/packaging/lib.sh"

unset ONTOLOGIE_KB_ADDRESS ONTOLOGIE_DB_SERVER_OPTIONS
export ONTOLOGIE_BUILD_DIR=$build
runs=()
# Before the scratch folder goes: the runs stop their databases by the pid files in it.
cleanup_steps=('stop_runs' "${cleanup_steps[@]}")

# start_run NAME FOLDER PORT: scripts/run in the background, output in
# $scratch/NAME.out; its pid in $run_pid.
start_run() {
  ONTOLOGIE_RUN_DIR=$scratch/$2 ONTOLOGIE_KB_PORT=$3 setsid "$root/scripts/run" \
    >"$scratch/$1.out" 2>&1 </dev/null &
  run_pid=$!
  runs+=("$run_pid")
}

stop_runs() {
  local pid
  for pid in "${runs[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
  for pid in "${runs[@]}"; do wait "$pid" 2>/dev/null || true; done
}

# wait_banner NAME PID: true once the run says how to reach the server,
# false when it ended first. Bounded: a first start initialises a database.
wait_banner() {
  for _ in $(seq 1 1800); do
    grep -q '^  stop: ' "$scratch/$1.out" && return 0
    kill -0 "$2" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

# expect_run_fails NAME FOLDER PORT MESSAGE: the run ends within a minute,
# non-zero, with MESSAGE, without claiming to serve.
expect_run_fails() {
  local status=0
  ONTOLOGIE_RUN_DIR=$scratch/$2 ONTOLOGIE_KB_PORT=$3 timeout 60 "$root/scripts/run" \
    >"$scratch/$1.out" 2>&1 </dev/null || status=$?
  if [ "$status" -eq 0 ] || [ "$status" -eq 124 ]; then fail "$1: status $status"; fi
  grep -qF "$4" "$scratch/$1.out" || fail "$1: no [$4] in: $(cat "$scratch/$1.out")"
  ! grep -q '^  stop: ' "$scratch/$1.out" || fail "$1 claims to serve: $(cat "$scratch/$1.out")"
}

client() { ONTOLOGIE_KB_PORT=$1 "$build/bin/client" 127.0.0.1; }

# An outgoing connection from 127.0.0.1:PORT, closed first on this side,
# leaves PORT in TIME_WAIT for a minute.
hold_in_time_wait() {
  perl -MSocket -e 'socket(my $s, PF_INET, SOCK_STREAM, 0) or die "socket: $!";
    bind($s, sockaddr_in($ARGV[0], inet_aton("127.0.0.1"))) or die "bind: $!";
    connect($s, sockaddr_in($ARGV[1], inet_aton("127.0.0.1"))) or die "connect: $!";
    close($s)' "$1" "$2"
}

port=$(free_port)
start_run first run "$port"
first=$run_pid
wait_banner first "$first" || fail "the first run did not serve: $(cat "$scratch/first.out")"
grep -qF "listens on 127.0.0.1:$port" "$scratch/first.out" || fail "no address: $(cat "$scratch/first.out")"
expect_eq "server" "ok: term added" "$(echo 'insterm cat' | client "$port")"

held=$(free_port)
hold_in_time_wait "$held" "$port"
start_run waiting other "$held"
waiting=$run_pid

expect_run_fails second run "$(free_port)" "already running in $scratch/run (pid $first"
expect_eq "the first run after the second" "ok: term added" "$(echo 'insterm dog' | client "$port")"
# shellcheck disable=SC1091
expect_eq "the tool" "#0 ok" "$(. "$scratch/run/db/ontcomm.env" && "$build/bin/ontcomm" insterm cat)"
expect_eq "the server's tables" "ok: term has no generalisation" \
  "$(echo 'general cat' | client "$port")"
# The banner names ontologie on both databases, and its web service.
for shown in "server.env; .*ontologie terms" "ontcomm.env; .*ontologie terms" "ontologie serve"; do
  grep -q "$shown" "$scratch/first.out" || fail "no [$shown] in: $(cat "$scratch/first.out")"
done
# shellcheck disable=SC1091
expect_eq "ontologie on the server's" "$(printf 'cat\ndog')" \
  "$(. "$scratch/run/db/server.env" && "$build/bin/ontologie" terms)"
# shellcheck disable=SC1091
expect_eq "ontologie on the tool's" "cat" \
  "$(. "$scratch/run/db/ontcomm.env" && "$build/bin/ontologie" terms)"

wait_banner waiting "$waiting" || fail "the waiting run did not serve: $(cat "$scratch/waiting.out")"
grep -q "port $held is held" "$scratch/waiting.out" || fail "no word of the wait: $(cat "$scratch/waiting.out")"
expect_eq "after the wait" "ok: term added" "$(echo 'insterm cat' | client "$held")"

kill -TERM "$first"
wait "$first" || true
! "$root/scripts/db" status "$scratch/run/db" || fail "the stopped run left its database running"

taken=$(free_port)
ONTOLOGIE_KB_ADDRESS=127.0.0.1 ONTOLOGIE_KB_PORT=$taken setsid "$build/bin/server" 2>/dev/null &
runs+=("$!")
wait_listening "$taken" "$!" || fail "the blocking server did not start"
expect_run_fails taken run "$taken" "the server did not start on 127.0.0.1:$taken"
! "$root/scripts/db" status "$scratch/run/db" || fail "a failed run left its database running"

ONTOLOGIE_DB_SERVER_OPTIONS=--no-such-option expect_run_fails no_db run "$(free_port)" \
  "the database did not start"
kill -TERM "$waiting"
wait "$waiting" || true
! "$root/scripts/db" status "$scratch/other/db" || fail "the waiting run left its database running"
echo "PASS"
