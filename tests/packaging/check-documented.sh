#!/usr/bin/env bash
# Every result line, reply and message that the programs' sources contain is
# documented: in the manual of its program and in the README.
# Usage: check-documented.sh SOURCE_DIR
set -euo pipefail
. "$(dirname "$0")/lib.sh"
[ $# -eq 1 ] || fail "usage: check-documented.sh SOURCE_DIR"
need man
src=$1

# The text of a manual page, or of a file, on one line with single blanks.
flat() { tr '\n' ' ' | tr -s ' \t' '  '; }
page() { LC_ALL=C MANWIDTH=2000 man -l "$src/packaging/man/$1" 2>/dev/null | col -b | flat; }
ontcomm_page=$(page ontcomm.1)
server_page=$(page ontologie-server.8)
client_page=$(page ontologie-client.1)
readme=$(sed 's/`//g' "$src/README.md" | flat)

# strings PATTERN FILE...: the C string literals that match, without their
# quotes, with a trailing \n dropped and any format cut off at its first %.
strings() {
  local pattern=$1
  shift
  grep -ohE "$pattern" "$@" | sed 's/^"//; s/"$//; s/\\n$//; s/%.*//' | sort -u
}

missing=0
# check WHERE TEXT STRING...: each string occurs in the text.
check() {
  local where=$1 text=$2 s
  shift 2
  [ $# -gt 0 ] || { echo "nothing found to check for $where" >&2; missing=1; return; }
  for s in "$@"; do
    [[ $text == *"$s"* ]] || { echo "not in $where: [$s]" >&2; missing=1; }
  done
}

mapfile -t results < <(strings '"#-?[0-9]+[ :][^"]*"' "$src"/tool/*.cpp)
mapfile -t replies < <(strings '"(ok|error): [^"]*"' "$src"/common/*.cpp)
mapfile -t server_messages < <(grep -ohE '(error|warning)\("[^"]*"' "$src"/common/*.cpp "$src"/server/*.cpp |
  sed 's/^[a-z]*(//' | grep -v '^"str_cli' | sed 's/^"//; s/"$//; s/\\n$//' | sort -u)
mapfile -t client_messages < <(grep -ohE '(error|warning)\("(client|usage|str_cli)[^"]*"' "$src"/common/*.cpp "$src"/client/*.cpp |
  sed 's/^[a-z]*(//; s/^"//; s/"$//' | sort -u)

check "ontcomm(1)" "$ontcomm_page" "${results[@]}"
check "ontologie-server(8)" "$server_page" "${replies[@]}" "${server_messages[@]}"
check "ontologie-client(1)" "$client_page" "${client_messages[@]}"
check "README.md" "$readme" "${results[@]}" "${replies[@]}"
[ $missing -eq 0 ] || fail "undocumented texts above"
echo "ok: ${#results[@]} result lines, ${#replies[@]} replies, $((${#server_messages[@]} + ${#client_messages[@]})) messages documented"
