#!/usr/bin/env bash
# Puts the summary table into the README, between its two marker lines;
# everything else in the README is kept. Usage: bench/update_readme.sh SUMMARY README
set -euo pipefail
summary=${1:?usage: bench/update_readme.sh SUMMARY README}
readme=${2:?usage: bench/update_readme.sh SUMMARY README}
grep -q '<!-- summary:begin -->' "$readme" && grep -q '<!-- summary:end -->' "$readme" ||
  { echo "update_readme: $readme has no summary markers" >&2; exit 1; }
updated=$(awk -v table="$summary" '
  /<!-- summary:begin -->/ { print; while ((getline line < table) > 0) print line; skip = 1; next }
  /<!-- summary:end -->/ { skip = 0 }
  !skip' "$readme")
printf '%s\n' "$updated" >"$readme"
