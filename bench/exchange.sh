# shellcheck shell=bash disable=SC2154  # the run's settings come from scripts/bench
# The phase of ontologie's export and import, sourced by bench/lib.sh, on
# the tables that phase_query leaves at the largest size, for each layout:
#   export --format turtle beside the database's own client printing the
#   rows of the same query (mariadb --quick --batch), and the export's peak
#   memory, and the peak memory of import refusing an endless input;
#   import of that export into empty tables beside LOAD DATA LOCAL INFILE of
#   the same rows (its terms and its relations as tab-separated files), and
#   the import's peak memory;
#   check and stats on the tables of phase_query, and their peak memory.
# Every run starts from empty tables, made afresh inside the timed command.

# concepts_query LAYOUT: the statement that export streams, for the client
# to print.
concepts_query() { "$loadgen" statements --case export --layout "$1"; }

# empty_tables LAYOUT: a statement list that makes the import database's
# tables empty, for a shell command.
empty_tables() {
  local terms relations term id general specific
  eval "$("$loadgen" layout --layout "$1")"
  # Dropped first for both: newont refuses to replace tables of the server's
  # layout, which the other layout's runs leave behind.
  local drop="mariadb --defaults-file='$work/db/admin.cnf' ontologie_bench_import -e 'DROP TABLE IF EXISTS $relations, $terms'"
  if [ "$1" = server ]; then
    echo "$drop && mariadb --defaults-file='$work/db/admin.cnf' ontologie_bench_import <'$root/schema/server.sql'"
  else
    echo "$drop && [ \"\$(ONTOLOGIE_DB_NAME=ontologie_bench_import '$build/bin/ontcomm' newont)\" = '#0 ok' ]"
  fi
}

exchange_layout() {  # exchange_layout LAYOUT TERMS
  local layout=$1 n=$2 src=ontologie_bench_q$1 terms relations term id general specific
  local file=$work/exchange_$1.ttl admin=(mariadb --defaults-file="$work/db/admin.cnf")
  eval "$("$loadgen" layout --layout "$layout")"
  say "exchange: $layout layout, $n terms"
  ONTOLOGIE_DB_NAME=$src "$build/bin/ontologie" export -o "$file" || failed "export $layout"
  "${admin[@]}" --batch --skip-column-names "$src" -e "SELECT $id, $term FROM $terms" >"$work/terms.tsv"
  "${admin[@]}" --batch --skip-column-names "$src" -e "SELECT $general, $specific FROM $relations" \
    >"$work/relations.tsv"
  timed exchange "import,ontologie,$layout,$n" -- bash -c "$(empty_tables "$layout") &&
    ONTOLOGIE_DB_NAME=ontologie_bench_import '$build/bin/ontologie' import '$file' >/dev/null"
  timed exchange "import,load-data,$layout,$n" -- bash -c "$(empty_tables "$layout") &&
    mariadb --defaults-file='$work/db/admin.cnf' --local-infile=1 ontologie_bench_import -e \"
      LOAD DATA LOCAL INFILE '$work/terms.tsv' INTO TABLE $terms ($id, $term);
      LOAD DATA LOCAL INFILE '$work/relations.tsv' INTO TABLE $relations ($general, $specific)\""
  { bash -c "$(empty_tables "$layout")" &&
    ONTOLOGIE_DB_NAME=ontologie_bench_import /usr/bin/time -f "import,$layout,$n,%M" -a \
      -o "$out/exchange_memory.csv" "$build/bin/ontologie" import "$file" >/dev/null; } ||
    failed "import memory $layout"
  local command
  for command in check stats; do
    timed exchange "$command,ontologie,$layout,$n" -- \
      env ONTOLOGIE_DB_NAME="$src" "$build/bin/ontologie" "$command"
    ONTOLOGIE_DB_NAME=$src /usr/bin/time -f "$command,$layout,$n,%M" -a \
      -o "$out/exchange_memory.csv" "$build/bin/ontologie" "$command" >/dev/null ||
      failed "$command memory $layout"
  done
  # The imported copy: tables as their program makes them, without the
  # query phase's keys.
  timed exchange "export,ontologie,$layout,$n" -- \
    env ONTOLOGIE_DB_NAME=ontologie_bench_import "$build/bin/ontologie" export
  timed exchange "export,mariadb,$layout,$n" -- "${admin[@]}" --quick --batch \
    ontologie_bench_import -e "$(concepts_query "$layout")"
  /usr/bin/time -f "export,$layout,$n,%M" -a -o "$out/exchange_memory.csv" \
    env ONTOLOGIE_DB_NAME=ontologie_bench_import "$build/bin/ontologie" export >/dev/null ||
    failed "export memory $layout"
}

phase_exchange() {
  local layout n=${sizes##* }
  say "exchange"
  echo "case,program,layout,table_terms,runs,errors,p50_us,p99_us,mean_us,max_us" >"$out/exchange.csv"
  echo "case,layout,table_terms,peak_rss_kb" >"$out/exchange_memory.csv"
  echo "DROP DATABASE IF EXISTS ontologie_bench_import; CREATE DATABASE ontologie_bench_import" |
    mariadb --defaults-file="$work/db/admin.cnf"
  for layout in server tool; do exchange_layout "$layout" "$n"; done
  # An endless input is refused within a bounded memory, in every format;
  # the refusal (status 2) is the expected outcome.
  local format
  for format in turtle ntriples csv json; do
    /usr/bin/time -q -f "refused,$format,endless,%M" -a -o "$out/exchange_memory.csv" \
      "$build/bin/ontologie" import --format "$format" /dev/zero 2>/dev/null && failed "refused $format"
    true
  done
}
