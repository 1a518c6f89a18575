#!/usr/bin/env bash
# scripts/run as a user starts it, checked from outside: once it shows how
# to reach each part, the server answers a request and the pages answer;
# Ctrl-C then ends it, with the server and the pages. Run from the
# repository's root (scripts/fresh-debian does, in its fresh root). It
# serves on free ports, so that a server already on 42000 does not stand
# in for the one under test.
set -euo pipefail
say() { echo "fresh-serve: $*" >&2; }
log=$(mktemp)
run=
fail() {
  say "$*"
  sed 's/^/  run: /' "$log" >&2
  exit 1
}
trap '[ -z "$run" ] || kill -TERM -- "-$run" 2>/dev/null || true; rm -f "$log"' EXIT

listening() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }
free_port() {
  local port
  for _ in $(seq 1 50); do
    port=$((20000 + RANDOM % 12000))
    [ "$port" = "${1:-}" ] || listening "$port" || { echo "$port"; return; }
  done
  fail "no free port"
}
get() {  # get PORT TARGET: the pages' whole reply to a GET of TARGET
  (exec 3<>"/dev/tcp/127.0.0.1/$1" && printf 'GET %s HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n' "$2" >&3 &&
    timeout 10 cat <&3)
}

port=$(free_port)
web_port=$(free_port "$port")
# Job control gives the run a process group of its own, as a terminal's
# foreground job has, and keeps SIGINT from being ignored in it.
set -m
ONTOLOGIE_KB_PORT=$port ONTOLOGIE_WEB_PORT=$web_port scripts/run >"$log" 2>&1 </dev/null &
run=$!
set +m
say "scripts/run (server on $port, pages on $web_port)"
for _ in $(seq 1 6000); do
  grep -q '^  stop: ' "$log" && break
  kill -0 "$run" 2>/dev/null || fail "scripts/run ended before it served"
  sleep 0.1
done
grep -q '^  stop: ' "$log" || fail "scripts/run did not serve within ten minutes"

reply=$(printf 'general nothing\n' | ONTOLOGIE_KB_PORT=$port build/bin/client 127.0.0.1 2>&1) || true
[ "$reply" = "error: term is not in kb" ] || fail "the server answered [$reply]"
for target in / /index /tree; do
  page=$(get "$web_port" "$target") || true
  [[ $page == "HTTP/1.1 200 "* && $page == *"<main"* ]] || fail "GET $target: ${page:0:300}"
done
say "the server and the pages answer; Ctrl-C"

kill -INT -- "-$run"
status=0
wait "$run" || status=$?
run=
[ "$status" -eq 130 ] || fail "scripts/run ended with status $status on Ctrl-C"
! listening "$port" || fail "the server still listens after Ctrl-C"
! listening "$web_port" || fail "the pages still answer after Ctrl-C"
say "scripts/run served and stopped"
