#!/usr/bin/env bash
# Draws the plots of the benchmark results in DIR: throughput against
# concurrency (throughput.png) and latency against table size
# (latency_size.png). Usage: bench/plot.sh DIR
set -euo pipefail
dir=${1:?usage: bench/plot.sh DIR}
data=$(mktemp -d "${TMPDIR:-/tmp}/ontologie-plot.XXXXXX")
trap 'rm -rf "$data"' EXIT

median='
function median(list,   n, v, i, j, t) {
  n = split(list, v, " ")
  for (i = 2; i <= n; i++) for (j = i; j > 1 && v[j - 1] + 0 > v[j] + 0; j--) { t = v[j]; v[j] = v[j - 1]; v[j - 1] = t }
  return n == 0 ? "NaN" : n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
}'

# connections, server requests/s, baseline requests/s
awk -F, "$median"'
  NR > 1 && $4 == "all" { r[$2 SUBSEP $3] = r[$2 SUBSEP $3] " " $8; if (!($3 in s)) { s[$3] = 1; c[++n] = $3 } }
  END { for (i = 1; i <= n; i++) print c[i], median(r["server" SUBSEP c[i]]), median(r["baseline" SUBSEP c[i]]) }
' "$dir/load.csv" >"$data/throughput.dat"

# terms, then p50 µs of: server insterm, server general, baseline insterm,
# baseline general, ontcomm insterm, ontcomm gen
awk -F, '
  NR == FNR && FNR > 1 { v[$2 " " $4 SUBSEP $1] = $9; if (!($1 in s)) { s[$1] = 1; n[++k] = $1 } }
  NR != FNR && FNR > 1 && $2 == "ontcomm" && !(("ontcomm " $1 SUBSEP $3) in v) { v["ontcomm " $1 SUBSEP $3] = $6 }
  END {
    split("server insterm,server general,baseline insterm,baseline general,ontcomm insterm,ontcomm gen1", keys, ",")
    for (i = 1; i <= k; i++) {
      line = n[i]
      for (j = 1; j <= 6; j++) { x = v[keys[j] SUBSEP n[i]]; line = line " " (x == "" ? "NaN" : x) }
      print line
    }
  }' "$dir/size.csv" "$dir/tool.csv" >"$data/size.dat"

gnuplot <<GNUPLOT
set terminal pngcairo size 900,560 font ",11"
set grid
set key top left

set output "$dir/throughput.png"
set title "Throughput against concurrency (request mix, lock-step connections)"
set xlabel "connections"
set ylabel "requests per second"
set logscale x 2
set yrange [0:*]
plot "$data/throughput.dat" using 1:2 with linespoints lw 2 title "server", \
     "" using 1:3 with linespoints lw 2 dt 2 title "baseline: same statements straight to the database"

set output "$dir/latency_size.png"
set title "Latency against table size (one connection, p50)"
set xlabel "terms in the table"
set ylabel "microseconds"
set logscale x 10
set logscale y 10
set offsets graph 0.05, graph 0.05, 0, 0
set yrange [*:*]
set key top left
plot "$data/size.dat" using 1:2 with linespoints lw 2 title "server insterm", \
     "" using 1:3 with linespoints lw 2 title "server general", \
     "" using 1:4 with linespoints lw 1 dt 2 title "baseline insterm", \
     "" using 1:5 with linespoints lw 1 dt 2 title "baseline general", \
     "" using 1:6 with linespoints lw 2 title "ontcomm insterm (whole run)", \
     "" using 1:7 with linespoints lw 2 title "ontcomm gen (whole run)"
GNUPLOT
