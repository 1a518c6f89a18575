# shellcheck shell=bash disable=SC2154  # the run's settings come from scripts/bench
# The web service's phase, sourced by scripts/bench, run after phase_query
# on its tables of the server's layout at the largest size (the binary tree
# p0..pN and the chain under p0). `ontologie serve` answers wrk at each
# level of connections for each case below; every path but the chain's
# names a term p<i> picked at random (bench/web.lua). Beside the term API,
# `loadgen web-floor` sends the statement of that request straight to the
# database over as many kept connections. At the end of the highest level,
# the service's peak resident size; then `loadgen web-siege` holds idle and
# dripping connections open against it (each opened again once the service
# closes it) while one request every half second probes it. Then the same
# service with --edit: the read cases once more at each level (side
# service_edit), and the edits of bench/web_edit.lua through the API with an
# editor's token (side edit), on a copy of the tables whose every change is
# recorded.

# The service's workers: one per connection at the highest level, so that
# no connection waits for a worker (the service's default).
web_threads=64

# Each case: its name, then the path, {t} standing for a term.
web_cases=(
  "term_api /api/v1/terms/{t}"
  "term_page /term/{t}"
  "search /api/v1/search?q={t}&mode=prefix"
  "index_middle /index?from={t}"
  "ancestors /api/v1/terms/chain1000/ancestors"
  "paths /api/v1/terms/chain1000/paths"
)

web_pid=""

stop_web() {
  [ -n "$web_pid" ] || return 0
  kill "$web_pid" 2>/dev/null || true
  wait "$web_pid" 2>/dev/null || true
  web_pid=""
}

# The database the service reads: the query phase's tables of the server's
# layout, or the editing part's copy of them.
web_db=ontologie_bench_qserver

start_web() {  # start_web [SERVE OPTION...]
  web_port=$(pick_port) || return 1
  ONTOLOGIE_DB_NAME=$web_db "$build/bin/ontologie" serve \
    --listen "127.0.0.1:$web_port" --threads "$web_threads" "$@" 2>"$work/web.log" </dev/null &
  web_pid=$!
  for _ in $(seq 1 100); do
    kill -0 "$web_pid" 2>/dev/null || break
    if (exec 3<>"/dev/tcp/127.0.0.1/$web_port") 2>/dev/null; then return 0; fi
    sleep 0.1
  done
  say "the web service did not start; its log:"; tail -5 "$work/web.log" >&2
  stop_web
  return 1
}

# The service's peak resident size with its renderers' (the child processes
# that draw the pictures) proportional sizes added: they share most of
# their pages with the service and with each other.
web_memory_kb() {
  local child kb
  kb=$(awk '/^VmHWM:/ { print $2 }' "/proc/$web_pid/status")
  for child in $(pgrep -P "$web_pid"); do
    kb=$((kb + $(awk '/^Pss:/ { print $2 }' "/proc/$child/smaps_rollup" 2>/dev/null || echo 0)))
  done
  echo "$kb"
}

# web_case NAME PATH CONNECTIONS TERMS: one CSV row of the service's figures.
web_case() {
  local name=$1 path=$2 c=$3 terms=$4 threads=$3 row
  [ "$threads" -le 4 ] || threads=4
  row=$(wrk -t "$threads" -c "$c" -d "${web_seconds}s" --timeout 10s -s bench/web.lua \
    "http://127.0.0.1:$web_port" -- "$path" "$terms" | sed -n 's/^row://p')
  [ -n "$row" ] || return 1
  echo "service,$name,$c,$row"
}

# Fails on a reply that was not 2xx, a broken connection or no request.
web_row_fine() {
  awk -F, '{ exit !($4 > 0 && $5 == 0 && $6 == 0) }' <<<"$1"
}

phase_web() {
  local n=${sizes##* } c entry name path row levels_web=$web_levels
  say "web"
  echo "side,case,connections,requests,non2xx,errors,seconds,throughput_rps,p50_us,p99_us" >"$out/web.csv"
  echo "connections,table_terms,peak_rss_kb" >"$out/web_memory.csv"
  start_web || { failed "web service start"; return 0; }
  for c in $levels_web; do
    say "web: $c connections"
    row=$(ONTOLOGIE_DB_NAME=ontologie_bench_qserver "$loadgen" web-floor --connections "$c" \
      --seconds "$web_seconds" --warmup 0.2 --terms "$n" --strict) || failed "web floor $c"
    echo "$row" >>"$out/web.csv"
    for entry in "${web_cases[@]}"; do
      read -r name path <<<"$entry"
      row=$(web_case "$name" "$path" "$c" "$n") || { failed "web $name $c"; continue; }
      echo "$row" >>"$out/web.csv"
      web_row_fine "$row" || failed "web $name $c: wrong replies ($row)"
    done
  done
  echo "${levels_web##* },$n,$(web_memory_kb)" >>"$out/web_memory.csv"
  web_siege "$n"
  stop_web
  phase_web_edit "$n"
}

# web_edit_case NAME CONNECTIONS TERMS TOKEN: one CSV row of an edit case.
web_edit_case() {
  local name=$1 c=$2 threads=$2 row
  [ "$threads" -le 4 ] || threads=4
  row=$(wrk -t "$threads" -c "$c" -d "${web_seconds}s" --timeout 10s -s bench/web_edit.lua \
    "http://127.0.0.1:$web_port" -- "$name" "$3" "$4" "$threads" | sed -n 's/^row://p')
  [ -n "$row" ] || return 1
  echo "edit,$name,$c,$row"
}

# copy_web_tables: the query phase's tables of the server's layout, as the
# schema makes them, into a database of the editing part's own, so that its
# edits and record leave the tables of the phases after it as they were.
copy_web_tables() {
  echo "DROP DATABASE IF EXISTS ontologie_bench_qedit; CREATE DATABASE ontologie_bench_qedit" |
    query_sql mysql && query_sql ontologie_bench_qedit <schema/server.sql &&
    query_sql ontologie_bench_qedit <<'SQL'
INSERT INTO termy SELECT * FROM ontologie_bench_qserver.termy;
INSERT INTO relacje SELECT * FROM ontologie_bench_qserver.relacje;
SQL
}

# phase_web_edit TERMS: the service with --edit, first its reads on the
# same tables as the reads without (which they change nothing of), then its
# edits on a copy of them with the record of changes.
phase_web_edit() {
  local n=$1 c entry name path row token run=(env ONTOLOGIE_DB_NAME=ontologie_bench_qedit)
  say "web: editing"
  start_web --edit || { failed "web service start with --edit"; return 0; }
  for c in $web_levels; do
    say "web with --edit: $c connections"
    for entry in "${web_cases[@]}"; do
      read -r name path <<<"$entry"
      row=$(web_case "$name" "$path" "$c" "$n") || { failed "web --edit $name $c"; continue; }
      row=service_edit,${row#service,}
      echo "$row" >>"$out/web.csv"
      web_row_fine "$row" || failed "web --edit $name $c: wrong replies ($row)"
    done
  done
  stop_web
  copy_web_tables || { failed "web editing's tables"; return 0; }
  "${run[@]}" "$build/bin/ontologie" history enable >/dev/null || { failed "history enable"; return 0; }
  "${run[@]}" "$build/bin/ontologie" user add bench-editor --role editor --no-password >/dev/null &&
    token=$("${run[@]}" "$build/bin/ontologie" user token bench-editor 2>/dev/null) ||
    { failed "web editor's token"; return 0; }
  web_db=ontologie_bench_qedit
  if start_web --edit; then
    c=${web_edit_connections:-16}
    for name in add_term relate; do
      row=$(web_edit_case "$name" "$c" "$n" "$token") || { failed "web edit $name"; continue; }
      echo "$row" >>"$out/web.csv"
      web_row_fine "$row" || failed "web edit $name: wrong replies ($row)"
    done
    stop_web
  else
    failed "web service start with --edit on the copy"
  fi
  web_db=ontologie_bench_qserver
  echo "DROP DATABASE ontologie_bench_qedit" | query_sql mysql || failed "web editing's tables"
}

# web_siege TERMS: the probe's figures beside the siege, in web_siege.csv.
# The attackers come from eight loopback addresses of their own, below the
# service's limit of connections from one address; each must be closed
# within its limit (5 s idle, or 5 s from its first byte) and a second.
web_siege() {
  local row
  say "web: $web_siege_idle idle and $web_siege_drip dripping connections"
  echo "side,idle,dripping,probes,failures,seconds,p50_us,p99_us,max_us,opened,closed_in_time,closed_late,longest_open_ms" \
    >"$out/web_siege.csv"
  row=$("$loadgen" web-siege --port "$web_port" --idle "$web_siege_idle" --drip "$web_siege_drip" \
    --sources 8 --close-within-ms 6000 --seconds "$web_siege_seconds" --interval 0.5 \
    --terms "$1" --strict) || failed "web siege"
  [ -z "$row" ] || echo "$row" >>"$out/web_siege.csv"
}
