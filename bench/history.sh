# shellcheck shell=bash disable=SC2154  # the settings come from scripts/bench and bench/lib.sh
# The cost of the record of changes on the server: insterm (every command
# recorded by the triggers, an entry and a row in the same transaction)
# and general (which writes nothing) on the preloaded tables, with the
# record off and on in turn within each round, so that the two sides of a
# ratio run seconds apart. The record is switched with `ontologie history`,
# and off again at the end, as the phases after this one expect.
history_switch() {  # history_switch on|off
  local verb=disable
  [ "$1" = off ] || verb=enable
  "$build/bin/ontologie" --database ontologie history "$verb" >/dev/null
}

phase_history() {
  local round record mix c rows options
  say "history"
  echo "round,record,mix,target,connections,command,requests,errors,seconds,throughput_rps,p50_us,p99_us,mean_us,max_us" >"$out/history.csv"
  for round in $(seq 1 "$rounds"); do
    for record in off on; do
      history_switch "$record" || { failed "history $record"; return 0; }
      for mix in insterm general; do
        options=()
        [ "$mix" = insterm ] || options=(--general-term p5 --general-name p2)
        for c in $history_levels; do
          say "history: round $round, record $record, $mix, $c connections"
          rows=$(load server "$c" "$mix" "h${round}${record}${mix:0:1}c${c}" "${options[@]}") ||
            failed "history $mix $record $c"
          printf '%s\n' "$rows" | sed "s/^/$round,$record,/" >>"$out/history.csv"
        done
      done
    done
  done
  history_switch off || failed "history off"
}
