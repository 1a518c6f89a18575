# shellcheck shell=bash disable=SC2154  # root and out come from scripts/bench
# The steps of scripts/bench, sourced by it. Every step reads the settings
# that bench_settings sets and writes into $out; a step that fails notes it
# with `failed` and the run goes on, so one broken phase still leaves the
# others' results.

say() { echo "bench: $*" >&2; }
failed() { say "$1 failed"; status=1; }
die() { say "$*"; exit 1; }  # for the helpers of scripts/lib/mariadb.sh

# Phases are bounded by time, not by count, so a full run takes about as
# long on a small machine as on a large one; only the preloads grow.
bench_settings() {  # bench_settings full|smoke
  if [ "$1" = smoke ]; then
    seconds=0.5; warmup=0.1; rounds=1; tool_seconds=0.2; burst_clients=50
    profile_cycles=20; profile_runs=3; cluster_total_seconds=2
    sizes="200 1000"; levels="1 4"; memory_levels="1 4"; history_levels="1"
    # shellcheck disable=SC2034  # bench/web.sh reads them
    web_seconds=1 web_levels="1 16" web_siege_idle=200 web_siege_drip=50 web_siege_seconds=2
    matcher_args=(--benchmark_min_time=0.01 --benchmark_filter='Command/0|1MB_First/0')
  else
    seconds=3; warmup=0.5; rounds=5; tool_seconds=3; burst_clients=200
    profile_cycles=300; profile_runs=50
    cluster_total_seconds=${ONTOLOGIE_BENCH_CLUSTER_SECONDS:-600}
    sizes="1000 100000 1000000"; levels="1 4 16 64"; memory_levels="1 64"; history_levels="1 16"
    # shellcheck disable=SC2034  # bench/web.sh reads them
    web_seconds=3 web_levels="1 16 64" web_siege_idle=5000 web_siege_drip=1000 web_siege_seconds=60
    # Interleaved repetitions keep a slow drift of the machine's speed from
    # favouring whichever of a pair ran first.
    matcher_args=(--benchmark_min_time=0.2 --benchmark_repetitions=9
                  --benchmark_enable_random_interleaving=true
                  --benchmark_report_aggregates_only=true)
  fi
  first_size=${sizes%% *}
  # shellcheck disable=SC2034  # scripts/bench exits with it
  status=0
}

cleanup() {
  stop_server
  stop_cluster
  stop_web
  [ -z "${work:-}" ] || { scripts/db stop "$work/db" >/dev/null 2>&1 || true; rm -rf "$work"; }
}

make_work_folder() {
  work=$(mktemp -d "${TMPDIR:-/tmp}/ontologie-bench.XXXXXX")
  trap cleanup EXIT
}

build_programs() {
  local targets=(loadgen sqlrun matcher_bench server ontcomm ontologie)
  scripts/install-deps build run bench
  build=${ONTOLOGIE_BENCH_BUILD:-$root/build}
  # Configured again even when the folder exists: a library installed since
  # the last configure (the benchmark library, above) must be found.
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build" -j"$(nproc)" --target "${targets[@]}" >"$work/build.log" 2>&1 ||
    { cat "$work/build.log" >&2; return 1; }
  loadgen=$build/bench/loadgen
}

# Commits are written at once but not flushed to the disk one by one: the
# runs then measure the programs and the database's work, not the latency
# of the disk's cache flush, which would hide both.
start_database() {
  ONTOLOGIE_DB_SERVER_OPTIONS="--innodb-flush-log-at-trx-commit=2" \
    scripts/db start "$work/db" 2>/dev/null
  # shellcheck disable=SC1091
  . "$work/db/env"
  tool_db=ontologie_bench_tool
  tool=(env "ONTOLOGIE_DB_NAME=$tool_db")  # the tool's own tables
  session=$("$loadgen" session-mode)
}

# Starts the results of this run; nothing of an earlier run in the folder
# may reach its summary.
record_run() {
  local load_average
  read -r load_average _ </proc/loadavg
  printf 'date,cores,machine,load_average\n%s,%s,%s,%s\n' "$(date -u +%Y-%m-%d)" "$(nproc)" \
    "$(uname -m)" "$load_average" >"$out/run.csv"
  echo "round,mix,target,connections,command,requests,errors,seconds,throughput_rps,p50_us,p99_us,mean_us,max_us" >"$out/load.csv"
  rm -f "$out"/profile_*.perf "$out/profile_load.csv"
}

# --- the server -----------------------------------------------------------
server_pid=""
launcher_pid=""

# The server stays in this script's session, so that where the machine
# runs short of CPU the scheduler weighs it with the load generator against
# the database, as it does for the baseline. start_server LAUNCHER... runs
# it under a launcher (perf stat), which then ends with it.
start_server() {
  for _ in 1 2 3 4 5; do
    kb_port=$(pick_port)
    ONTOLOGIE_KB_ADDRESS=127.0.0.1 ONTOLOGIE_KB_PORT=$kb_port \
      "$@" "$build/bin/server" 2>>"$work/server.log" </dev/null &
    server_pid=$!
    for _ in $(seq 1 50); do
      kill -0 "$server_pid" 2>/dev/null || break
      if (exec 3<>"/dev/tcp/127.0.0.1/$kb_port") 2>/dev/null; then
        if [ $# -gt 0 ]; then launcher_pid=$server_pid; server_pid=$(ps -o pid= --ppid "$launcher_pid"); fi
        return 0
      fi
      sleep 0.1
    done
    stop_server
  done
  say "the server did not start; its log:"; tail -5 "$work/server.log" >&2
  return 1
}

stop_server() {  # the listening process, any child still serving, the launcher
  local children
  [ -n "$server_pid" ] || return 0
  children=$(ps -o pid= --ppid "$server_pid" 2>/dev/null || true)
  kill "$server_pid" 2>/dev/null || true
  # shellcheck disable=SC2086  # one pid per word
  [ -z "$children" ] || kill $children 2>/dev/null || true
  server_pid=""
  [ -z "$launcher_pid" ] || wait "$launcher_pid" 2>/dev/null || true
  launcher_pid=""
}

# --- phases -----------------------------------------------------------------
phase_matcher() {
  say "matcher"
  "$build/bench/matcher_bench" "${matcher_args[@]}" --benchmark_format=csv \
    >"$out/matcher.csv" 2>"$work/matcher.err" || failed "matcher benchmark"
}

preload_server() {
  "$loadgen" preload --layout server --reset --extras --from 0 --to "$first_size" ||
    failed "preload"
}

load() {  # load TARGET CONNECTIONS MIX PREFIX [more loadgen options]: CSV rows
  local target=$1 connections=$2 mix=$3 prefix=$4 rc=0
  shift 4
  "$loadgen" load --target "$target" --connections "$connections" --mix "$mix" \
    --prefix "$prefix" --seconds "$seconds" --warmup "$warmup" --port "$kb_port" --strict "$@" ||
    rc=$?
  : >"$work/server.log"  # the server's log would otherwise grow by megabytes a second
  return $rc
}

# Each round runs the baseline and then the server at every level, so the
# two sides of a ratio run seconds apart.
phase_load() {  # phase_load MIX [mix options]
  local mix=$1 round c target rows
  shift
  for round in $(seq 1 "$rounds"); do
    for c in $levels; do
      say "load $mix: round $round, $c connections"
      for target in baseline server; do
        rows=$(load "$target" "$c" "$mix" "${mix:0:1}r${round}c${c}${target:0:1}" "$@") ||
          failed "load $mix $target $c"
        printf '%s\n' "$rows" | sed "s/^/$round,/" >>"$out/load.csv"
      done
    done
  done
}

phase_burst() {
  local round
  say "burst of $burst_clients connects"
  echo "round,clients,errors,p50_us,p99_us,max_us" >"$out/burst.csv"
  for round in $(seq 1 "$rounds"); do
    "$loadgen" burst --port "$kb_port" --clients "$burst_clients" --strict |
      sed "s/^/$round,/" >>"$out/burst.csv" || failed "burst"
    : >"$work/server.log"
  done
}

phase_memory() {
  local c
  echo "connections,process,count,errors,rss_kb,pss_kb" >"$out/memory.csv"
  for c in $memory_levels; do
    say "memory: $c connections"
    "$loadgen" memory --port "$kb_port" --pid "$server_pid" --connections "$c" \
      --term p1 --name p0 --strict >>"$out/memory.csv" || failed "memory $c"
  done
}

# timed CSV LABEL [loadgen exec options] -- COMMAND...: the wall time of
# runs of COMMAND, a row labelled LABEL (its first columns) in $out/CSV.csv.
timed() {
  local file=$1 label=$2
  shift 2
  "$loadgen" exec --label "$label" --seconds "$tool_seconds" --min-runs 3 --strict "$@" \
    >>"$out/$file.csv" || failed "runs of $label"
}

# `ontcomm` beside a C program that sends exactly the same statements.
phase_tool() {
  local statements
  say "tool"
  echo "case,program,table_terms,runs,errors,p50_us,p99_us,mean_us,max_us" >"$out/tool.csv"
  mariadb --defaults-file="$work/db/admin.cnf" -e "CREATE DATABASE IF NOT EXISTS $tool_db"
  "${tool[@]}" "$build/bin/ontcomm" newont >/dev/null
  "${tool[@]}" "$loadgen" preload --layout tool --extras --from 0 --to "$first_size" || failed "tool preload"
  timed tool "insterm,ontcomm,$first_size" --expect $'#0 ok\n' -- "${tool[@]}" "$build/bin/ontcomm" insterm 'ti{i}'
  mapfile -t statements < <("$loadgen" statements --case insterm --term 'tc{i}')
  timed tool "insterm,c,$first_size" -- "${tool[@]}" "$build/bench/sqlrun" "$session" "${statements[@]}"
  timed tool "gen1,ontcomm,$first_size" --expect $'<p5, p2>\n#0 ok\n' -- \
    "${tool[@]}" "$build/bin/ontcomm" gen p5
  mapfile -t statements < <("${tool[@]}" "$loadgen" statements --case gen --term p5)
  timed tool "gen1,c,$first_size" -- "${tool[@]}" "$build/bench/sqlrun" "$session" "${statements[@]}"
  timed tool "gen50,ontcomm,$first_size" --expect "$(printf '<wide, wideg%d>\n' $(seq 1 50))"$'\n#0 ok\n' \
    -- "${tool[@]}" "$build/bin/ontcomm" gen wide
  mapfile -t statements < <("${tool[@]}" "$loadgen" statements --case gen --term wide)
  timed tool "gen50,c,$first_size" -- "${tool[@]}" "$build/bench/sqlrun" "$session" "${statements[@]}"
}

# What a request and a tool run cost outside the database: perf stat over
# every process of each side, for a fixed number of mixed cycles on one
# connection, and for repeated tool runs. Skipped where perf cannot count.
phase_profile() {
  local events=task-clock,raw_syscalls:sys_enter rows statements main_server=$server_pid
  local main_port=$kb_port
  counted=(perf stat "-x," -e "$events")
  if ! "${counted[@]}" -o /dev/null true 2>/dev/null; then say "perf cannot count here: no profile"; return 0; fi
  say "profile"
  echo "side,mix,target,connections,command,requests,errors,seconds,throughput_rps,p50_us,p99_us,mean_us,max_us" >"$out/profile_load.csv"
  server_pid=""
  start_server "${counted[@]}" -o "$out/profile_server.perf" -- || { failed "profile server"; return 0; }
  rows=$("${counted[@]}" -o "$out/profile_client.perf" -- "$loadgen" load --target server \
    --port "$kb_port" --connections 1 --mix cycle --prefix pfs --seconds 60 --warmup 0 \
    --max-cycles "$profile_cycles" --strict) || failed "profile server load"
  printf '%s\n' "$rows" | sed 's/^/server,/' >>"$out/profile_load.csv"
  sleep 0.5  # the children end on the connection's quit
  stop_server
  server_pid=$main_server kb_port=$main_port
  rows=$("${counted[@]}" -o "$out/profile_baseline.perf" -- "$loadgen" load --target baseline \
    --connections 1 --mix cycle --prefix pfb --seconds 60 --warmup 0 \
    --max-cycles "$profile_cycles" --strict) || failed "profile baseline load"
  printf '%s\n' "$rows" | sed 's/^/baseline,/' >>"$out/profile_load.csv"
  mapfile -t statements < <("${tool[@]}" "$loadgen" statements --case gen --term p5)
  (export ONTOLOGIE_DB_NAME=$tool_db
   "${counted[@]}" -r "$profile_runs" -o "$out/profile_ontcomm.perf" -- "$build/bin/ontcomm" gen p5 >/dev/null
   "${counted[@]}" -r "$profile_runs" -o "$out/profile_sqlrun.perf" -- "$build/bench/sqlrun" "$session" "${statements[@]}"
   "${counted[@]}" -r "$profile_runs" -o "$out/profile_ontcomm_start.perf" -- "$build/bin/ontcomm"
   # Without arguments the C program prints its usage and ends with status 1.
   "${counted[@]}" -r "$profile_runs" -o "$out/profile_sqlrun_start.perf" -- "$build/bench/sqlrun" \
     2>/dev/null || [ $? -eq 1 ]) || failed "profile tool"
}

# At each size one connection repeats insterm, general of a stored term and
# remterm against both sides; the tool's tables grow alike.
phase_size() {
  local loaded=$first_size n m rows target
  echo "table_terms,mix,target,connections,command,requests,errors,seconds,throughput_rps,p50_us,p99_us,mean_us,max_us" >"$out/size.csv"
  for n in $sizes; do
    if [ "$n" -gt "$loaded" ]; then
      say "preload to $n terms"
      "$loadgen" preload --layout server --from "$loaded" --to "$n" || failed "preload $n"
      "${tool[@]}" "$loadgen" preload --layout tool --from "$loaded" --to "$n" || failed "tool preload $n"
      loaded=$n
    fi
    m=$((n / 2))
    say "size $n"
    for target in baseline server; do
      rows=$(load "$target" 1 size "z${n}${target:0:1}" --general-term "p$m" \
        --general-name "p$(((m - 1) / 2))") || failed "size $n $target"
      printf '%s\n' "$rows" | sed "s/^/$n,/" >>"$out/size.csv"
    done
    timed tool "insterm,ontcomm,$n" --expect $'#0 ok\n' -- "${tool[@]}" "$build/bin/ontcomm" insterm "tz${n}n{i}"
    timed tool "gen1,ontcomm,$n" --expect "<p$m, p$(((m - 1) / 2))>"$'\n#0 ok\n' -- \
      "${tool[@]}" "$build/bin/ontcomm" gen "p$m"
  done
  largest=$loaded
}

# --- the cluster ---------------------------------------------------------------
cluster_server_pid=""
tcp_server_pid=""
direct_server_pid=""

stop_pid_and_children() {
  local children
  [ -n "$1" ] || return 0
  children=$(ps -o pid= --ppid "$1" 2>/dev/null || true)
  kill "$1" 2>/dev/null || true
  # shellcheck disable=SC2086  # one pid per word
  [ -z "$children" ] || kill $children 2>/dev/null || true
}

stop_cluster() {
  stop_pid_and_children "$cluster_server_pid"
  stop_pid_and_children "$tcp_server_pid"
  stop_pid_and_children "$direct_server_pid"
  cluster_server_pid="" tcp_server_pid="" direct_server_pid=""
  [ ! -f "${work:-}/cluster/nodes" ] || scripts/cluster stop "$work/cluster" >/dev/null 2>&1 || true
}

# start_server_on ENV_FILE: a server whose database is the one ENV_FILE
# names, on a free port; sets started_pid and started_port.
start_server_on() {
  started_port=$(pick_port)
  # shellcheck disable=SC1090  # the settings of the cluster or of one node
  (. "$1" && ONTOLOGIE_KB_ADDRESS=127.0.0.1 ONTOLOGIE_KB_PORT=$started_port \
    exec "$build/bin/server" 2>/dev/null </dev/null) &
  started_pid=$!
  for _ in $(seq 1 50); do
    if (exec 3<>"/dev/tcp/127.0.0.1/$started_port") 2>/dev/null; then return 0; fi
    sleep 0.1
  done
  return 1
}

# The cluster behind HAProxy, preloaded as the single database is, with three
# servers: cluster_port's through HAProxy's Unix socket, as the layout ships
# it for a server beside HAProxy, tcp_port's through its TCP port, and
# direct_port's straight to the writer node (node 1, the first that HAProxy
# sends to) over TCP.
start_cluster() {
  # The nodes' user must pass through the work folder to their own.
  chmod 711 "$work"
  { scripts/install-deps cluster && scripts/cluster start "$work/cluster" 2>"$work/cluster.log"; } ||
    { tail -5 "$work/cluster.log" >&2; return 1; }
  # shellcheck disable=SC1091  # the cluster's settings, written when it started
  (. "$work/cluster/env" && "$loadgen" preload --layout server --reset --extras --from 0 \
    --to "$first_size") || return 1
  start_server_on "$work/cluster/env" || return 1
  cluster_server_pid=$started_pid cluster_port=$started_port
  sed "s/^export ONTOLOGIE_DB_HOST=.*/export ONTOLOGIE_DB_HOST=127.0.0.1/" "$work/cluster/env" \
    >"$work/cluster-tcp.env"
  start_server_on "$work/cluster-tcp.env" || return 1
  tcp_server_pid=$started_pid tcp_port=$started_port
  start_server_on "$work/cluster/node1/env" || return 1
  direct_server_pid=$started_pid direct_port=$started_port
}

# The cores this script may use, one number a line.
allowed_cores() {
  sed -n 's/^Cpus_allowed_list:[[:space:]]*//p' /proc/self/status | tr ',' '\n' |
    awk -F- '{ last = NF > 1 ? $2 : $1; for (c = $1; c <= last; c++) print c }'
}

# HAProxy gets the last two cores, everything else of the cluster side the
# rest; sets haproxy_cores and other_cores (lists for taskset), or leaves
# them empty where too few cores remain for the others.
choose_cores() {
  local cores
  mapfile -t cores < <(allowed_cores)
  haproxy_cores="" other_cores=""
  [ "${#cores[@]}" -ge 8 ] || return 0
  haproxy_cores=$(printf '%s\n' "${cores[@]: -2}" | paste -sd,)
  other_cores=$(printf '%s\n' "${cores[@]:0:${#cores[@]}-2}" | paste -sd,)
}

# pin_cluster HAPROXY_CORES OTHER_CORES: every thread of HAProxy on the
# first cores, of the nodes and of the servers on the others. Fails when a
# process of the cluster could not be moved.
pin_cluster() {
  local pid n rc=0
  taskset -a -p -c "$1" "$(cat "$work/cluster/haproxy.pid")" >/dev/null || rc=1
  for n in $(seq 1 "$(cat "$work/cluster/nodes")"); do
    taskset -a -p -c "$2" "$(cat "$work/cluster/node$n/mysqld.pid")" >/dev/null || rc=1
  done
  # A server's children come and go with their connections; one that ended
  # meanwhile needs no moving.
  for pid in "$cluster_server_pid" "$tcp_server_pid" "$direct_server_pid" \
    $(ps -o pid= --ppid "$cluster_server_pid") $(ps -o pid= --ppid "$tcp_server_pid") \
    $(ps -o pid= --ppid "$direct_server_pid"); do
    taskset -a -p -c "$2" "$pid" >/dev/null 2>&1 || true
  done
  return $rc
}

# The length of each run through HAProxy: the phase's total over its runs.
haproxy_run_seconds() {  # haproxy_run_seconds SIDES_THROUGH_HAPROXY
  awk -v total="$cluster_total_seconds" -v runs=$((rounds * 2 * $1)) \
    'BEGIN { printf "%.3f", total / runs }'
}

# 16 connections of insterm alone and of general alone, in each round, by
# one server on the single database (side "single") and by servers on three
# Galera nodes: through HAProxy's socket ("cluster"), through its TCP port
# ("tcp"), through its socket with HAProxy on cores of its own ("pinned") and
# straight to the writer node ("direct"). The sides through HAProxy run
# longest: together they put cluster_total_seconds of load through it. Every
# reply is checked, but a wrong one is counted (the summary shows them)
# rather than ending the phase, as is a healthy node that HAProxy marked
# down, which cuts the commands in flight.
phase_cluster() {
  local round mix side port rows options sides=(single cluster tcp pinned direct) all_cores
  local run_seconds launcher length
  say "cluster"
  start_cluster || { failed "cluster start"; stop_cluster; return 0; }
  choose_cores
  all_cores=$(allowed_cores | paste -sd,)
  if [ -z "$haproxy_cores" ]; then
    say "cluster: $(allowed_cores | wc -l) cores: too few to give HAProxy its own; no pinned side"
    sides=(single cluster tcp direct)
    rm -f "$out/cluster_cores.csv"
    run_seconds=$(haproxy_run_seconds 2)
  else
    say "cluster: the pinned side gives HAProxy cores $haproxy_cores, the rest $other_cores"
    printf 'haproxy_cores,other_cores\n"%s","%s"\n' "$haproxy_cores" "$other_cores" \
      >"$out/cluster_cores.csv"
    run_seconds=$(haproxy_run_seconds 3)
  fi
  echo "round,side,mix,target,connections,command,requests,errors,seconds,throughput_rps,p50_us,p99_us,mean_us,max_us" >"$out/cluster.csv"
  for round in $(seq 1 "$rounds"); do
    for mix in insterm general; do
      options=()
      [ "$mix" = insterm ] || options=(--general-term p5 --general-name p2)
      for side in "${sides[@]}"; do
        port=$cluster_port launcher=() length=$run_seconds
        case $side in
          single) port=$kb_port length=$seconds ;;
          direct) port=$direct_port length=$seconds ;;
          tcp) port=$tcp_port ;;
          pinned)
            pin_cluster "$haproxy_cores" "$other_cores" || failed "pinning the cluster"
            launcher=(taskset -c "$other_cores")
            ;;
        esac
        rows=$("${launcher[@]}" "$loadgen" load --target server --port "$port" --connections 16 \
          --mix "$mix" --prefix "k${round}${side:0:1}" --seconds "$length" --warmup "$warmup" \
          "${options[@]}") || failed "cluster $mix $side"
        [ "$side" != pinned ] || pin_cluster "$all_cores" "$all_cores" || failed "unpinning the cluster"
        printf '%s\n' "$rows" | sed "s/^/$round,$side,/" >>"$out/cluster.csv"
        : >"$work/server.log"
      done
    done
  done
  record_cluster_checks
  stop_cluster
}

# HAProxy's view of the nodes after the phase: no fault was injected, so
# every transition to down took a healthy node for a dead one.
record_cluster_checks() {
  local down
  { echo "node,state,failed_checks,transitions_to_down"
    scripts/cluster stats "$work/cluster" | tr ' ' ','
  } >"$out/cluster_checks.csv" || { failed "cluster checks"; return 0; }
  down=$(awk -F, 'NR > 1 { n += $4 } END { print n + 0 }' "$out/cluster_checks.csv")
  say "cluster: $down healthy nodes marked down by HAProxy"
}

# How the database runs each lookup at the largest size: the plans explain
# why one layout's latency grows with the table and the other's does not.
phase_explain() {
  local term="p$((largest / 2))"
  { "$loadgen" explain --layout server --term "$term" &&
    "${tool[@]}" "$loadgen" explain --layout tool --term "$term"; } >"$out/explain.txt" 2>&1 ||
    failed "explain"
}

write_summary() {
  { "$loadgen" plot-data --dir "$out" --out "$work" &&
    gnuplot -e "data='$work'; out='$out'" bench/plots.gnuplot; } || failed "plots"
  "$loadgen" summary --dir "$out" >"$out/summary.md" || failed "summary"
}
