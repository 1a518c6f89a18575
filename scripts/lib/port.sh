# shellcheck shell=bash
# Keeping the server's port out of the kernel's range for outgoing
# connections. Sourced; the caller defines say().

in_outgoing_range() {  # in_outgoing_range PORT
  local low high
  read -r low high </proc/sys/net/ipv4/ip_local_port_range
  [ "$1" -ge "$low" ] && [ "$1" -le "$high" ]
}

# reserve_port PORT: the kernel also hands out ports of that range to
# outgoing connections, and one of those in TIME_WAIT keeps a server from
# binding the port for up to a minute. Reserved, no new one takes it (until
# the next boot; the Debian package makes it lasting). Root only; others are
# told how.
reserve_port() {
  local file=/proc/sys/net/ipv4/ip_local_reserved_ports before after
  in_outgoing_range "$1" || return 0
  before=$(cat "$file")
  if [ "$(id -u)" -ne 0 ] || ! echo "${before:+$before,}$1" >"$file" 2>/dev/null; then
    say "port $1 lies in the range of outgoing connections' ports, which may take it;" \
      "'sudo sysctl -w net.ipv4.ip_local_reserved_ports=${before:+$before,}$1' reserves it"
    return 0
  fi
  after=$(cat "$file")
  [ "$after" = "$before" ] || say "reserved port $1 for listening (net.ipv4.ip_local_reserved_ports)"
}
