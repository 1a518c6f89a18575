#!/usr/bin/env bash
# The bash completion of ontologie offers its commands as the first word,
# each command's options, the values of --layout and --format, and files
# where a file goes, and no terms.
# Usage: check-completion-ontologie.sh COMPLETION_FILE ONTOLOGIE_PROGRAM
set -euo pipefail
. "$(dirname "$0")/lib.sh"
[ $# -eq 2 ] || fail "usage: check-completion-ontologie.sh COMPLETION_FILE ONTOLOGIE_PROGRAM"
program=$2

# shellcheck disable=SC1090
. "$1"
complete -p ontologie | grep -q -- '-F _ontologie' || fail "no completion registered for ontologie"

# complete WORD...: the completions for the last word, sorted, on one line.
complete_words() {
  COMP_WORDS=("$program" "$@")
  COMP_CWORD=$#
  COMPREPLY=()
  _ontologie
  printf '%s\n' "${COMPREPLY[@]}" | sed '/^$/d' | sort | tr '\n' ' ' | sed 's/ $//'
}

commands=$(complete_words "")
for command in terms relations broader narrower ancestors descendants paths common check stats init index; do
  [[ " $commands " == *" $command "* ]] || fail "first word: $command is not offered: $commands"
done
expect_eq "first word, de" "descendants" "$(complete_words de)"
expect_eq "first word, after a global option" "check common" "$(complete_words --layout tool c)"
expect_eq "global options" "--database --help --layout" "$(complete_words --)"
expect_eq "layout values" "server tool" "$(complete_words --layout "")"
expect_eq "index options" "--drop --help --innodb" "$(complete_words index --)"
expect_eq "options after a global option" "--drop --help --innodb" \
  "$(complete_words --database kb index --)"
expect_eq "a term" "" "$(complete_words broader "")"
expect_eq "a second term" "" "$(complete_words common cat "")"
expect_eq "a database name" "" "$(complete_words --database "")"
if [[ " $commands " == *" export "* ]]; then
  expect_eq "export formats" "csv dot json ntriples turtle" "$(complete_words export --format "")"
  touch "$scratch/kb.ttl"
  expect_eq "an import file" "$scratch/kb.ttl" "$(complete_words import "$scratch/kb")"
fi
echo "ok: completion offers $commands"
