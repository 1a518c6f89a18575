# shellcheck shell=bash disable=SC2154  # the run's settings come from scripts/bench
# The phase of ontologie's traversals, sourced by bench/lib.sh. At each
# size, on tables of both layouts of their own: the preload's binary tree of
# p0..pN (the bushy part) and under p0 a chain of $query_chain terms
# chain1..chainK (the deep part), each chain term the generalisation of the
# next. The tables are indexed with `ontologie index` first (the tool's
# keys, and on both the search's), and ontcomm runs on them beside the
# traversals.

query_chain=1000  # terms of the deep part, the same at every size

query_sql() {  # query_sql DATABASE: statements on standard input, as the administrator
  mariadb --defaults-file="$work/db/admin.cnf" "$1"
}

# make_query_tables LAYOUT: an empty database of the layout.
make_query_tables() {
  local db=ontologie_bench_q$1
  echo "DROP DATABASE IF EXISTS $db; CREATE DATABASE $db" | query_sql mysql
  if [ "$1" = server ]; then
    query_sql "$db" <schema/server.sql
  else
    ONTOLOGIE_DB_NAME=$db "$build/bin/ontcomm" newont >/dev/null
  fi
}

# add_chain LAYOUT: the chain, under p0 of the preload.
add_chain() {
  local db=ontologie_bench_q$1 terms relations term id general specific
  eval "$("$loadgen" layout --layout "$1")"
  # Identifiers from 8000001 on, apart from the preload's; p0 is 1.
  query_sql "$db" <<SQL
INSERT INTO $terms ($id, $term) SELECT 8000000 + seq, CONCAT('chain', seq) FROM seq_1_to_$query_chain;
INSERT INTO $relations ($general, $specific) SELECT 7999999 + seq, 8000000 + seq FROM seq_2_to_$query_chain;
INSERT INTO $relations ($general, $specific) VALUES (1, 8000001);
SQL
}

# time_statements LAYOUT TERMS: each traversal's statement run by the
# database's client, beside the traversal.
time_statements() {
  local db=ontologie_bench_q$1 last first terms relations term id general specific command start
  local client=(mariadb --defaults-file="$work/db/admin.cnf" --batch "$db" -e)
  eval "$("$loadgen" layout --layout "$1")"
  last=$("${client[@]}" "SELECT $id FROM $terms WHERE $term = 'chain$query_chain'" -N)
  first=$("${client[@]}" "SELECT $id FROM $terms WHERE $term = 'chain1'" -N)
  for command in ancestors descendants paths; do
    start=$last
    [ "$command" != descendants ] || start=$first
    timed query "$command,mariadb-$1,$2" -- "${client[@]}" \
      "$("$loadgen" statements --case "$command" --layout "$1" --start "$start")"
  done
}

# The expected outputs along the chain, one line each, as the commands
# write them.
chain_up() { seq $((query_chain - 1)) -1 1 | awk '{ printf "%d\tchain%d\n", NR, $1 }'; printf '%d\tp0\n' "$query_chain"; }
chain_down() { seq 2 "$query_chain" | awk '{ printf "%d\tchain%d\n", NR, $1 }'; }
chain_path() { seq "$query_chain" -1 1 | sed 's/^/chain/' | paste -sd '>' | sed 's/>/ > /g; s/$/ > p0/'; }

time_traversals() {  # time_traversals LAYOUT TERMS
  local run=(env "ONTOLOGIE_DB_NAME=ontologie_bench_q$1" "$build/bin/ontologie")
  local last=chain$query_chain
  timed query "broader,ontologie-$1,$2" --expect "chain$((query_chain - 1))"$'\n' -- \
    "${run[@]}" broader "$last"
  timed query "ancestors,ontologie-$1,$2" --expect "$(chain_up)"$'\n' -- "${run[@]}" ancestors "$last"
  timed query "descendants,ontologie-$1,$2" --expect "$(chain_down)"$'\n' -- \
    "${run[@]}" descendants chain1
  timed query "paths,ontologie-$1,$2" --expect "$(chain_path)"$'\n' -- "${run[@]}" paths "$last"
}

phase_query() {
  local n loaded=0 layout m
  say "query"
  echo "case,program,table_terms,runs,errors,p50_us,p99_us,mean_us,max_us" >"$out/query.csv"
  for layout in server tool; do make_query_tables "$layout" || failed "query tables $layout"; done
  for n in $sizes; do
    say "query: $n terms"
    for layout in server tool; do
      ONTOLOGIE_DB_NAME=ontologie_bench_q$layout "$loadgen" preload --layout "$layout" \
        --from "$loaded" --to "$n" 2>/dev/null || failed "query preload $layout $n"
    done
    if [ "$loaded" = 0 ]; then
      for layout in server tool; do add_chain "$layout" || failed "query chain $layout"; done
    fi
    loaded=$n
    # Once is enough: the keys then grow with the table. The server's
    # tables get the search's key in lower case, which the web phase uses.
    for layout in server tool; do
      ONTOLOGIE_DB_NAME=ontologie_bench_q$layout "$build/bin/ontologie" index ||
        failed "ontologie index $layout"
    done
    for layout in server tool; do
      time_traversals "$layout" "$n"
      [ "$n" != "${sizes##* }" ] || time_statements "$layout" "$n"
    done
    m=$((n / 2))
    timed query "insterm,ontcomm-indexed,$n" --expect $'#0 ok\n' -- \
      env ONTOLOGIE_DB_NAME=ontologie_bench_qtool "$build/bin/ontcomm" insterm "qi${n}n{i}"
    timed query "gen1,ontcomm-indexed,$n" --expect "<p$m, p$(((m - 1) / 2))>"$'\n#0 ok\n' -- \
      env ONTOLOGIE_DB_NAME=ontologie_bench_qtool "$build/bin/ontcomm" gen "p$m"
  done
}
