# shellcheck shell=bash
# A minimal Debian 12 root for trying the project as a new user would, and
# commands run in it. Sourced; the caller defines say() and die().

# mirror_of SUITE DEFAULT: the mirror the host's own apt uses for SUITE, or
# DEFAULT when it has none.
mirror_of() {
  local uri
  uri=$(apt-get indextargets --format '$(REPO_URI) $(RELEASE)' 'Created-By: Packages' 2>/dev/null |
    awk -v suite="$1" '$2 == suite { print $1; exit }')
  echo "${uri:-$2}"
}

# make_base DIR: debootstrap's minimal bookworm in DIR, once; its apt reads
# Debian's archive alone (the release, its updates and security updates).
make_base() {
  local base=$1 building mirror security
  [ ! -f "$base/.complete" ] || return 0
  mirror=$(mirror_of bookworm http://deb.debian.org/debian/)
  security=$(mirror_of bookworm-security http://deb.debian.org/debian-security/)
  building=$base.building
  rm -rf "$building" "$base"
  say "making the base root (once): debootstrap --variant=minbase bookworm from $mirror"
  debootstrap --variant=minbase bookworm "$building" "$mirror" >"$building.log" 2>&1 ||
    { tail -n 30 "$building.log" >&2; die "debootstrap failed (its log: $building.log)"; }
  cat >"$building/etc/apt/sources.list" <<LIST
deb ${mirror%/} bookworm main
deb ${mirror%/} bookworm-updates main
deb ${security%/} bookworm-security main
LIST
  rm -rf "$building/var/cache/apt/archives/"*.deb "$building.log"
  touch "$building/.complete"
  mv "$building" "$base"
}

# renew_root BASE ROOT: ROOT as a fresh copy of BASE, whatever an earlier
# run left there.
renew_root() {
  rm -rf "$2"
  cp -a --reflink=auto "$1" "$2"
  # Certificate authorities that the host's site added (a TLS proxy on the
  # way to the npm registry, say), for the root's ca-certificates to take
  # in when it is installed; a machine without any copies none.
  if compgen -G "/usr/local/share/ca-certificates/*.crt" >/dev/null; then
    mkdir -p "$2/usr/local/share/ca-certificates"
    cp /usr/local/share/ca-certificates/*.crt "$2/usr/local/share/ca-certificates/"
  fi
}

# copy_checkout REPOSITORY ROOT: the committed tree of HEAD, without the
# work tree's changes or build folders, as /root/ontologie in ROOT.
copy_checkout() {
  mkdir -p "$2/root/ontologie"
  git -C "$1" archive --format=tar HEAD | tar -x -C "$2/root/ontologie"
}

# in_root ROOT SECONDS CPUS COMMAND: runs COMMAND with bash as root in ROOT,
# in /root/ontologie with a clean environment, on the CPUs listed. Its own
# mount and process namespaces hold /proc, /sys, /dev and /run: everything
# it starts ends with it, and nothing of its mounts stays on the host. ROOT
# becomes the namespace's root (pivot_root, not chroot), so that a
# container started inside, which then sits on that root, is where
# nsenter finds it. The network is the host's, for apt and npm. Killed
# after SECONDS.
in_root() {
  local root=$1 seconds=$2 cpus=$3
  shift 3
  cp /etc/resolv.conf "$root/etc/resolv.conf"
  timeout --kill-after=30 "$seconds" taskset -c "$cpus" \
    unshare --mount --pid --fork --kill-child --propagation private -- /bin/bash -c '
      set -e
      root=$1
      shift
      mount --bind "$root" "$root"
      mount -t proc proc "$root/proc"
      mount --rbind /sys "$root/sys"
      mount --rbind /dev "$root/dev"
      mount -t tmpfs -o mode=0755 tmpfs "$root/run"
      mkdir -p "$root/run/lock"
      cd "$root"
      pivot_root . .
      umount -l .
      exec /usr/bin/env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        HOME=/root LANG=C.UTF-8 TERM=dumb /bin/bash -c "cd /root/ontologie && $*"' fresh "$root" "$@"
}
