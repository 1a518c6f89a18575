# shellcheck shell=bash disable=SC2154  # dir and root come from the caller
# HAProxy's view of the nodes, and a long load through it. Sourced by
# scripts/cluster after cluster.sh.

# One line per node: name, HAProxy's state of it, failed checks and
# transitions to down since HAProxy started.
haproxy_node_stats() {
  [ -S "$(haproxy_socket)" ] || die "HAProxy is not running in $dir"
  echo 'show stat' | "$(find_program socat)" - "UNIX-CONNECT:$(haproxy_socket)" |
    awk -F, 'NR == 1 { for (i = 1; i <= NF; i++) column[$i] = i; next }
      $1 == "galera" && $2 ~ /^node/ {
        state = $column["status"]; gsub(/ /, "_", state)
        print $2, state, $column["chkfail"], $column["chkdown"] }'
}

transitions_to_down() {  # the sum over the nodes
  haproxy_node_stats | awk '{ n += $4 } END { print n + 0 }'
}

# The build folder whose server and loadgen the soak runs.
soak_programs() {
  local build=${ONTOLOGIE_BUILD:-$root/build}
  server_program=$build/bin/server
  loadgen_program=$build/bench/loadgen
  { [ -x "$server_program" ] && [ -x "$loadgen_program" ]; } ||
    die "no server or loadgen in $build; build it (scripts/build) or set ONTOLOGIE_BUILD"
}

soak_server_pid=""
stop_soak_server() {
  local children
  [ -n "$soak_server_pid" ] || return 0
  children=$(ps -o pid= --ppid "$soak_server_pid" 2>/dev/null || true)
  kill "$soak_server_pid" 2>/dev/null || true
  # shellcheck disable=SC2086  # one pid per word
  [ -z "$children" ] || kill $children 2>/dev/null || true
  soak_server_pid=""
}

start_soak_server() {  # a server through HAProxy on a free port; sets soak_port
  local base
  base=$(base_port)
  soak_port=$((base + 4))
  port_free "$soak_port" || die "port $soak_port, of this cluster's range, is taken"
  # shellcheck disable=SC1091  # the cluster's settings, written when it started
  (. "$dir/env" && ONTOLOGIE_KB_ADDRESS=127.0.0.1 ONTOLOGIE_KB_PORT=$soak_port \
    exec "$server_program" </dev/null 2>>"$dir/soak-server.log") &
  soak_server_pid=$!
  trap stop_soak_server EXIT
  for _ in $(seq 1 100); do
    if ! port_free "$soak_port"; then return 0; fi
    kill -0 "$soak_server_pid" 2>/dev/null || die "the server ended; see $dir/soak-server.log"
    sleep 0.1
  done
  die "the server does not listen on $soak_port"
}

# soak SECONDS: 16 clients through one server and HAProxy, insterm and
# general in turn, 30 s each, for SECONDS. The tables are filled afresh
# first. Every reply is checked; with no fault injected, every transition
# of a node to down is a false one. Exits 1 when there is either.
cmd_soak() {
  local seconds=${1:-600} started rows wrong=0 requests=0 down_before down mix part=0 left
  { [[ $seconds =~ ^[0-9]+$ ]] && [ "$seconds" -ge 1 ] && [ "$seconds" -le 86400 ]; } ||
    die "SECONDS must be 1 to 86400"
  soak_programs
  cmd_status >/dev/null || die "not every node is Primary and Synced: $(cmd_status | tr '\n' ' ')"
  # shellcheck disable=SC1091  # the cluster's settings, written when it started
  (. "$dir/env" && "$loadgen_program" preload --layout server --reset --extras --from 0 --to 1000) ||
    die "filling the tables failed"
  start_soak_server
  down_before=$(transitions_to_down)
  started=$SECONDS
  while [ $((SECONDS - started)) -lt "$seconds" ]; do
    mix=insterm
    [ $((part % 2)) = 0 ] || mix=general
    left=$((seconds - (SECONDS - started)))
    [ "$left" -le 30 ] || left=30
    rows=$("$loadgen_program" load --target server --port "$soak_port" --connections 16 \
      --mix "$mix" --prefix "soak$part" --general-term p5 --general-name p2 --seconds "$left" \
      --warmup 0 2>>"$dir/soak-errors.log") || die "loadgen failed; see $dir/soak-errors.log"
    # Columns: mix,target,connections,command,requests,errors,...
    wrong=$((wrong + $(echo "$rows" | awk -F, '$4 == "all" { print $6 }')))
    requests=$((requests + $(echo "$rows" | awk -F, '$4 == "all" { print $5 }')))
    part=$((part + 1))
  done
  down=$(($(transitions_to_down) - down_before))
  stop_soak_server
  echo "soak: $((SECONDS - started)) s, 16 clients through HAProxy, insterm and general:" \
    "$requests replies, $wrong wrong, $down nodes marked down while healthy"
  haproxy_node_stats | sed 's/^/soak: /'
  [ "$wrong" = 0 ] && [ "$down" = 0 ]
}
