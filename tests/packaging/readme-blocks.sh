# readme_blocks FILE HEADING: the indented code blocks of the section that
# starts with the line HEADING, in order, their indent removed, each ended
# by a NUL byte.
readme_blocks() {
  local line in_section=0 block="" in_block=0
  while IFS= read -r line || [ -n "$line" ]; do
    if [ "$line" = "$2" ]; then in_section=1; continue; fi
    [ $in_section -eq 1 ] || continue
    [[ $line != "## "* ]] || break
    if [[ $line == "    "* ]]; then
      block+="${line#    }"$'\n'
      in_block=1
    elif [ $in_block -eq 1 ] && [ -n "$line" ]; then
      printf '%s\0' "$block"
      block="" in_block=0
    fi
  done <"$1"
  [ $in_block -eq 0 ] || printf '%s\0' "$block"
}
