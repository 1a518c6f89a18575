# A booted Debian 12 container for the packaging tests, sourced after lib.sh.
# The root is made once by debootstrap and cached; each test boots a copy of
# it with systemd as its first process, on a private network of its own (its
# loopback only), and the cleanup of lib.sh stops it and removes the copy.
# The host needs no system bus: the container runs inside the test's own
# process tree (--register=no --keep-unit), reached through nsenter.

# Packages of every cached root; the package's own dependencies are added,
# so that installing it inside needs no network.
CONTAINER_BASE_PACKAGES="systemd systemd-sysv dbus mariadb-server"

container_requirements() {
  [ "$(id -u)" -eq 0 ] || skip "booting a container needs root"
  need systemd-nspawn
  need debootstrap
  need wget
  need nsenter
  [ -d /sys/fs/cgroup ] || skip "no cgroup file system to boot a container on"
}

# The mirror the host's own apt uses for bookworm, or none: debootstrap then
# takes its default.
host_mirror() {
  apt-get indextargets --format '$(REPO_URI) $(RELEASE)' 'Created-By: Packages' 2>/dev/null |
    awk '$2 == "bookworm" { print $1; exit }'
}

# Whether the mirror's release file can be fetched: without it debootstrap
# can only fail, and a machine offline or behind a proxy skips the tests
# that boot a container instead of failing them.
mirror_reachable() {
  wget -q -T 15 -t 2 -O /dev/null "${1%/}/dists/bookworm/Release"
}

# cached_root CACHE_DIR PACKAGE...: prints the folder of a root that holds
# the base packages and those given, making it first when there is none yet;
# skips when there is none and no mirror to make it from.
cached_root() {
  local cache=$1 key root building mirror
  shift
  key=$(printf '%s\n' $CONTAINER_BASE_PACKAGES "$@" | sort -u | sha256sum | cut -c1-12)
  root=$cache/bookworm-$key
  mkdir -p "$cache"
  exec 8>"$cache/lock"
  flock 8
  if [ ! -d "$root" ]; then
    mirror=$(host_mirror)
    mirror_reachable "${mirror:-http://deb.debian.org/debian}" ||
      skip "no container root cached and no Debian mirror reachable at ${mirror:-http://deb.debian.org/debian}"
    building=$(mktemp -d "$cache/building.XXXXXX")
    echo "making the container root (once): debootstrap bookworm" >&2
    debootstrap --variant=minbase \
      --include="$(printf '%s\n' $CONTAINER_BASE_PACKAGES "$@" | sort -u | paste -sd,)" \
      bookworm "$building/root" ${mirror:+"$mirror"} >"$building/log" 2>&1 ||
      { cat "$building/log" >&2; rm -rf "$building"; fail "debootstrap failed"; }
    # Nothing of the build's downloads is needed again.
    rm -rf "$building/root/var/cache/apt/archives/"*.deb
    mv "$building/root" "$root"
    rm -rf "$building"
    # Roots for other package lists are stale: the package's dependencies
    # changed.
    find "$cache" -mindepth 1 -maxdepth 1 -name 'bookworm-*' ! -path "$root" -exec rm -rf {} +
  fi
  exec 8>&-
  echo "$root"
}

# The container's cgroups, one in each hierarchy that names the systemd of
# the host (cgroup2, and the named v1 hierarchy of a hybrid layout). Without
# a host systemd, nspawn puts a container into the cgroup it runs in; two
# containers in one cgroup would share their services' cgroups, and the
# systemd of each would find the other's processes in its units.
container_cgroups() {
  local line path
  while IFS= read -r line; do
    path=${line#*:*:}
    case $line in
      0::*) [ -d /sys/fs/cgroup/unified ] && echo "/sys/fs/cgroup/unified$path/$1" ||
              echo "/sys/fs/cgroup$path/$1" ;;
      *:name=systemd:*) echo "/sys/fs/cgroup/systemd$path/$1" ;;
    esac
  done </proc/self/cgroup | sed 's|//*|/|g'
}
# Moves the calling process into the cgroups that container_cgroups names.
enter_cgroups() {
  local dir
  for dir in "$@"; do
    mkdir -p "$dir" && echo "$BASHPID" >"$dir/cgroup.procs"
  done
}
remove_cgroups() {
  local dir
  for dir in "$@"; do [ ! -d "$dir" ] || find "$dir" -depth -type d -exec rmdir {} +; done
}

# boot_container ROOT: boots a copy of ROOT and sets $leader to the
# container's first process, as the host sees it, and $container_root to
# the copy.
boot_container() {
  local copy
  copy=$(mktemp -d "$(dirname "$1")/run.XXXXXX")
  mapfile -t container_cgroup_dirs < <(container_cgroups "ontologie-test-$(basename "$copy")")
  cleanup_steps=("power_off; rm -rf '$copy'; remove_cgroups ${container_cgroup_dirs[*]}" "${cleanup_steps[@]}")
  cp -a --reflink=auto "$1" "$copy/root"
  container_root=$copy/root
  start_container
}

# reboot_container: powers the container off and boots it again.
reboot_container() {
  power_off
  start_container
}

start_container() {
  local log=$container_root/../console.log state
  (enter_cgroups "${container_cgroup_dirs[@]}" &&
    exec systemd-nspawn -D "$container_root" -b --register=no --keep-unit --private-network \
      --console=passive -M ontologie-test) >"$log" 2>&1 &
  nspawn=$!
  leader=
  for _ in $(seq 1 100); do
    leader=$(cut -d' ' -f1 "/proc/$nspawn/task/$nspawn/children" 2>/dev/null || true)
    [ -z "$leader" ] || [ "$(cat "/proc/$leader/comm" 2>/dev/null)" != systemd ] || break
    kill -0 "$nspawn" 2>/dev/null || fail "the container did not start: $(cat "$log")"
    sleep 0.1
  done
  [ -n "$leader" ] || fail "the container has no first process"
  for _ in $(seq 1 300); do
    ! inside test -S /run/systemd/private 2>/dev/null || break
    kill -0 "$nspawn" 2>/dev/null || fail "the container ended: $(cat "$log")"
    sleep 0.1
  done
  state=$(inside timeout 120 systemctl is-system-running --wait || true)
  [ "$state" = running ] ||
    fail "the container is $state: $(inside systemctl --failed --no-legend --no-pager || true)"
}

# Powers the container off, and kills it when it has not ended within a
# minute.
power_off() {
  [ -n "${nspawn:-}" ] && kill -0 "$nspawn" 2>/dev/null || return 0
  inside systemctl poweroff >/dev/null 2>&1 || true
  for _ in $(seq 1 600); do
    kill -0 "$nspawn" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$nspawn" 2>/dev/null; then
    kill -KILL "$leader" 2>/dev/null || true
    kill "$nspawn" 2>/dev/null || true
  fi
  wait "$nspawn" 2>/dev/null || true
}

# inside COMMAND...: runs a command in the container, as root in /root, with
# a clean environment.
inside() {
  nsenter -t "$leader" -a -- /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root \
    LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive SYSTEMD_PAGER= SYSTEMD_COLORS=0 \
    /bin/sh -c 'cd /root && exec "$@"' inside "$@"
}
