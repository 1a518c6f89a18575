#!/usr/bin/env bash
# Prints the summary table (Markdown) of the benchmark results in DIR.
# Usage: bench/summary.sh DIR
# Several rounds of one measurement are summed up by their median.
set -euo pipefail
dir=${1:?usage: bench/summary.sh DIR}

lib='
function median(list,   n, v, i, j, t) {
  n = split(list, v, " ")
  if (n == 0) return ""
  for (i = 2; i <= n; i++) for (j = i; j > 1 && v[j - 1] + 0 > v[j] + 0; j--) { t = v[j]; v[j] = v[j - 1]; v[j - 1] = t }
  return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
}
function ratio(a, b) { return (a == "" || b == "" || b + 0 == 0) ? "" : sprintf("%.2f", a / b) }
function verdict(r, limit, at_least) {
  if (r == "") return "not measured"
  return (at_least ? r + 0 >= limit : r + 0 <= limit) ? "met" : "**missed**"
}
function row(what, mine, floor, r, target, met) {
  printf "| %s | %s | %s | %s | %s | %s |\n", what, mine, floor, r, target, met
}
function num(x, digits) { return x == "" ? "–" : sprintf("%." digits "f", x) }
'

targets_header() {
  echo "| Measure | Measured | Compared with | Ratio | Target | |"
  echo "|---|---:|---:|---:|---:|---|"
}

# Each round runs the baseline and then the server at every level, so the
# ratio is taken within a round: a slow drift of the machine then weighs on
# both sides alike. A row shows the round whose ratio is the median.
load_rows() {
  [ -f "$dir/load.csv" ] || return 0
  awk -F, "$lib"'
    NR > 1 && $4 == "all" {
      rps[$1 SUBSEP $2 SUBSEP $3] = $8; p99[$1 SUBSEP $2 SUBSEP $3] = $10
      errs[$2] += $6
      if (!($3 in seen)) { seen[$3] = 1; levels[++n] = $3 }
      if (!($1 in seen_round)) { seen_round[$1] = 1; rounds[++nr] = $1 }
    }
    # The round of the median server/baseline ratio at level c, or "".
    function median_round(values, c,   k, m, x, r, order, ratios, i, j, t) {
      m = 0
      for (k = 1; k <= nr; k++) {
        x = ratio(values[rounds[k] SUBSEP "server" SUBSEP c], values[rounds[k] SUBSEP "baseline" SUBSEP c])
        if (x == "") continue
        m++; ratios[m] = x + 0; order[m] = rounds[k]
      }
      for (i = 2; i <= m; i++) for (j = i; j > 1 && ratios[j - 1] > ratios[j]; j--) {
        t = ratios[j]; ratios[j] = ratios[j - 1]; ratios[j - 1] = t
        t = order[j]; order[j] = order[j - 1]; order[j - 1] = t
      }
      return m == 0 ? "" : order[int((m + 1) / 2)]
    }
    function level_row(values, c, what, target, limit, at_least, digits,   r, s, b, x) {
      r = median_round(values, c)
      s = r == "" ? "" : values[r SUBSEP "server" SUBSEP c]
      b = r == "" ? "" : values[r SUBSEP "baseline" SUBSEP c]
      x = ratio(s, b)
      row(what, num(s, digits), num(b, digits), x, target, verdict(x, limit, at_least))
    }
    END {
      for (i = 1; i <= n; i++)
        level_row(rps, levels[i], "Server throughput, " levels[i] " connections (requests/s)", "≥ 0.90", 0.9, 1, 0)
      for (i = 1; i <= n; i++)
        level_row(p99, levels[i], "Server p99 latency, " levels[i] " connections (µs)", "≤ 1.20", 1.2, 0, 0)
      if (errs["server"] + errs["baseline"] > 0)
        row("Wrong replies (server / baseline)", errs["server"] + 0, errs["baseline"] + 0, "", "0", "**missed**")
    }' "$dir/load.csv"
}

size_rows() {  # server latency at the largest size against the smallest
  [ -f "$dir/size.csv" ] || return 0
  awk -F, "$lib"'
    NR > 1 && $2 == "server" && ($4 == "insterm" || $4 == "general") {
      p50[$4 SUBSEP $1] = $9
      if (min == "" || $1 + 0 < min + 0) min = $1
      if (max == "" || $1 + 0 > max + 0) max = $1
    }
    END {
      if (min == max) exit
      split("insterm general", cmds, " ")
      for (i = 1; i <= 2; i++) {
        big = p50[cmds[i] SUBSEP max]; small = p50[cmds[i] SUBSEP min]; r = ratio(big, small)
        row("Server " cmds[i] " p50 at " max " terms vs " min " (µs)", num(big, 0), num(small, 0), r, "≤ 1.50", verdict(r, 1.5, 0))
      }
    }' "$dir/size.csv"
}

tool_rows() {  # ontcomm against the mariadb client on the same statements
  [ -f "$dir/tool.csv" ] || return 0
  awk -F, "$lib"'
    NR > 1 && !(($1 SUBSEP $2 SUBSEP $3) in p50) {
      p50[$1 SUBSEP $2 SUBSEP $3] = $6; if (size == "" || $3 + 0 < size + 0) size = $3
    }
    END {
      split("insterm gen1 gen50", cases, " ")
      for (i = 1; i <= 3; i++) {
        o = p50[cases[i] SUBSEP "ontcomm" SUBSEP size]; m = p50[cases[i] SUBSEP "mariadb" SUBSEP size]
        if (o == "" || m == "") continue
        r = ratio(o, m)
        row("ontcomm " cases[i] " wall time vs mariadb client, p50 (ms)", num(o / 1000, 2), num(m / 1000, 2), r, "≤ 1.00", verdict(r, 1.0, 0))
      }
    }' "$dir/tool.csv"
}

# CPU time rather than wall time: other work on the machine then counts less.
matcher_rows() {  # Regex against direct PCRE2 on the 1 MB subject
  [ -f "$dir/matcher.csv" ] || return 0
  awk -F, "$lib"'
    /^"?BM_/ {
      name = $1; gsub(/"/, "", name)
      aggregate = name ~ /_(mean|median|stddev|cv)$/
      if (aggregate && name !~ /_median$/) next
      sub(/_median$/, "", name)
      if (!aggregate && (name in t)) next
      t[name] = $4
    }
    END {
      split("1MB_First 1MB_All 1MB_Replace", cases, " ")
      split("first match,all matches (MATCH_ALL),replace (MATCH_ALL)", what, ",")
      for (i = 1; i <= 3; i++) for (jit = 0; jit <= 1; jit++) {
        a = "BM_Regex_" cases[i] "/" jit; b = "BM_Pcre2_" cases[i] "/" jit
        if (!(a in t) || !(b in t)) continue
        r = ratio(t[a], t[b])
        row("Regex on 1 MB, " what[i] (jit ? ", JIT" : "") " (ms)", num(t[a] / 1e6, 2), num(t[b] / 1e6, 2), r, "≤ 1.20", verdict(r, 1.2, 0))
      }
    }' "$dir/matcher.csv"
}

latency_table() {  # p50 latency of every program at every size
  [ -f "$dir/size.csv" ] || return 0
  echo
  echo "Latency (p50, µs) against the number of preloaded terms:"
  echo
  awk -F, '
    NR == FNR && FNR > 1 && ($4 == "insterm" || $4 == "general") {
      key = $2 " " $4; v[key SUBSEP $1] = $9; if (!(key in k)) { k[key] = 1; keys[++nk] = key }
      if (!($1 in s)) { s[$1] = 1; sizes[++ns] = $1 }
    }
    NR != FNR && FNR > 1 && $2 == "ontcomm" && ($1 == "insterm" || $1 == "gen1") {
      key = "ontcomm " $1; if (!((key SUBSEP $3) in v)) v[key SUBSEP $3] = $6
      if (!(key in k)) { k[key] = 1; keys[++nk] = key }
    }
    END {
      printf "| Program and command |"; for (j = 1; j <= ns; j++) printf " %s terms |", sizes[j]; print ""
      printf "|---|"; for (j = 1; j <= ns; j++) printf "---:|"; print ""
      for (i = 1; i <= nk; i++) {
        printf "| %s |", keys[i]
        for (j = 1; j <= ns; j++) { x = v[keys[i] SUBSEP sizes[j]]; printf " %s |", x == "" ? "–" : sprintf("%.0f", x) }
        print ""
      }
    }' "$dir/size.csv" "$dir/tool.csv"
}

memory_table() {
  [ -f "$dir/memory.csv" ] || return 0
  echo
  echo "Memory of the server (KiB; a child's figure is the median over the children):"
  echo
  echo "| Connections | Process | Processes | RSS | PSS |"
  echo "|---:|---|---:|---:|---:|"
  awk -F, 'NR > 1 { printf "| %s | %s | %s | %s | %s |\n", $1, $2, $3, $5, $6 }' "$dir/memory.csv"
}

load=""
[ -f "$dir/loadavg" ] && load=", load average $(cat "$dir/loadavg") at the start"
echo "Run of $(date -u +%Y-%m-%d) on $(nproc) cores ($(uname -m))$load."
echo "Ratio = measured / compared with. Load rows: the round (of $(awk -F, 'NR > 1 { print $1 }' "$dir/load.csv" 2>/dev/null | sort -u | wc -l)) whose server/baseline ratio is the median."
echo
targets_header
load_rows
size_rows
tool_rows
matcher_rows
latency_table
memory_table
