# shellcheck shell=bash disable=SC2154  # dir and conf come from the caller
# The steps of scripts/cluster. Sourced; expects $dir, $root, $conf, die
# and say, and the helpers of mariadb.sh.

# Node N takes SQL connections on 127.0.0.1 and talks to its peers from an
# address of its own, 127.0.1.N, which is what lets isolate cut it off: Galera
# binds its outgoing connections to its listening address.
peer_address() { echo "127.0.1.$1"; }

# Ports: base + 0 HAProxy's database frontend, base + 1 its knowledge-base
# frontend, base + 2 and base + 3 the servers behind that frontend, base + 4
# the soak's server, base + 5 HAProxy's frontend for reads, base + 6 to
# base + 9 the web services; node N
# uses base + 10 N (SQL), + 1 (group communication), + 2 (IST), + 3 (SST).
base_port() { cat "$dir/base"; }
db_frontend_port() { echo $(($(base_port) + 0)); }
kb_port() { echo $(($(base_port) + $1)); }  # kb_port 1|2|3
db_read_frontend_port() { echo $(($(base_port) + 5)); }
web_port() { echo $(($(base_port) + 5 + $1)); }  # web_port 1..4
node_port() { echo $(($(base_port) + 10 * $1 + ${2:-0})); }  # node_port N [OFFSET]
node_count() { cat "$dir/nodes"; }
node_numbers() { seq 1 "$(node_count)"; }
node_dir() { echo "$dir/node$1"; }

pick_base() {
  local base n k ok
  for _ in $(seq 1 50); do
    # Every port below the ephemeral range, so no closing client connection
    # holds one; room for nine nodes above the base.
    base=$((10000 + (RANDOM % 2200) * 10))
    ok=1
    for k in $(seq 0 9); do port_free $((base + k)) || ok=0; done
    for n in $(seq 1 "$1"); do
      for k in 0 1 2 3; do port_free $((base + 10 * n + k)) || ok=0; done
    done
    if [ $ok = 1 ]; then echo "$base"; return; fi
  done
  die "no free range of ports found"
}

# mariadbd runs as the mysql user when started by root: rsync's state
# transfer daemon drops root's privileges and could not write the data.
run_user() { if [ "$(id -u)" -eq 0 ]; then echo mysql; else id -un; fi; }

prepare_folder() {  # prepare_folder NODES: the folder, node folders and ports
  local count=$1 n
  [[ $count =~ ^[3-9]$ ]] || die "NODES must be 3 to 9: a majority must outlive one node"
  if [ -f "$dir/nodes" ]; then
    [ "$(node_count)" = "$count" ] || die "$dir holds $(node_count) nodes"
    running_nodes_none || die "already running in $dir"
  fi
  mkdir -p "$dir"
  # The nodes' user must reach its folders; nothing else is readable.
  chmod 711 "$dir"
  echo "$count" >"$dir/nodes"
  runuser_can_read "$dir/nodes" ||
    die "the user $(run_user) cannot reach $dir: every folder above it must be searchable"
  [ -f "$dir/base" ] || pick_base "$count" >"$dir/base"
  # The nodes read their settings from this folder, never from the
  # checkout, which may lie in a folder that their user cannot enter.
  install -m 644 "$conf/galera.cnf" "$dir/galera.cnf"
  for n in $(node_numbers); do
    mkdir -p "$(node_dir "$n")/tmp"
    chown -R "$(run_user)": "$(node_dir "$n")"
    chmod 700 "$(node_dir "$n")"
    write_node_config "$n"
  done
  initialise_nodes
}

runuser_can_read() {
  if [ "$(id -u)" -ne 0 ]; then [ -r "$1" ]; else runuser -u mysql -- test -r "$1"; fi
}

running_nodes_none() {
  local n
  for n in $(node_numbers); do
    if pid_alive "$(node_dir "$n")/mysqld.pid"; then return 1; fi
  done
}

initialise_nodes() {  # every node without data, at once
  local install_db n pids=() failed=0
  install_db=$(find_program mariadb-install-db mysql_install_db)
  for n in $(node_numbers); do
    [ ! -d "$(node_dir "$n")/data/mysql" ] || continue
    "$install_db" --no-defaults --datadir="$(node_dir "$n")/data" --tmpdir="$(node_dir "$n")/tmp" \
      --user="$(run_user)" --auth-root-authentication-method=normal --skip-test-db \
      >"$(node_dir "$n")/install.log" 2>&1 &
    pids+=($!)
  done
  for n in "${pids[@]}"; do wait "$n" || failed=1; done
  [ $failed = 0 ] || die "initialising a node failed; see $dir/node*/install.log"
}

# short_socket PATH NAME: PATH, or where it is too long for the platform's
# limit on a socket's path, a path under /tmp that NAME and the folder make
# unique.
short_socket() {
  if [ ${#1} -le 100 ]; then echo "$1"; return; fi
  echo "/tmp/ontologie-cluster-$(id -u)-$(printf '%s' "$dir" | cksum | cut -d' ' -f1)-$2.sock"
}

socket_of() { short_socket "$(node_dir "$1")/mysql.sock" "$1"; }

provider_options() {  # the options of galera.cnf and node N's addresses
  local common
  common=$(sed -n 's/^wsrep_provider_options *= *"\(.*\)"/\1/p' "$dir/galera.cnf")
  echo "$common;gmcast.listen_addr=tcp://$(peer_address "$1"):$(node_port "$1" 1);ist.recv_addr=$(peer_address "$1"):$(node_port "$1" 2)"
}

write_node_config() {
  local n=$1 d peers="" m
  d=$(node_dir "$n")
  for m in $(node_numbers); do peers="$peers${peers:+,}$(peer_address "$m"):$(node_port "$m" 1)"; done
  cat >"$d/my.cnf" <<CNF
!include $dir/galera.cnf
[mysqld]
user = $(run_user)
datadir = $d/data
tmpdir = $d/tmp
socket = $(socket_of "$n")
pid-file = $d/mysqld.pid
log-error = $d/mysqld.log
port = $(node_port "$n")
bind-address = 127.0.0.1
skip-name-resolve
max-connections = 2000
wsrep_node_name = node$n
wsrep_node_address = $(peer_address "$n")
wsrep_node_incoming_address = 127.0.0.1:$(node_port "$n")
wsrep_cluster_address = gcomm://$peers
wsrep_sst_receive_address = $(peer_address "$n"):$(node_port "$n" 3)
wsrep_provider_options = "$(provider_options "$n")"
wsrep_slave_threads = $(nproc)
CNF
}

grastate() {  # grastate N KEY: a value of node N's saved cluster state
  sed -n "s/^$2: *//p" "$(node_dir "$1")/data/grastate.dat" 2>/dev/null
}

bootstrap_node() {  # the node that starts the cluster
  local n best="" best_seqno=-2 seqno
  for n in $(node_numbers); do
    [ -f "$(node_dir "$n")/data/grastate.dat" ] || continue
    if [ "$(grastate "$n" safe_to_bootstrap)" = 1 ]; then echo "$n"; return; fi
  done
  for n in $(node_numbers); do
    [ -f "$(node_dir "$n")/data/grastate.dat" ] || continue
    seqno=$(recovered_position "$n")
    seqno=${seqno##*:}
    if [ "$seqno" -gt "$best_seqno" ]; then best=$n best_seqno=$seqno; fi
  done
  # A cluster that never ran starts from node 1; a crashed one from the
  # node that has seen the most.
  [ -n "$best" ] || { echo 1; return; }
  sed -i 's/^safe_to_bootstrap: *0/safe_to_bootstrap: 1/' "$(node_dir "$best")/data/grastate.dat"
  echo "$best"
}

recovered_position() {  # uuid:seqno that node N's storage holds
  local d log
  d=$(node_dir "$1")
  log="$d/recover.log"
  rm -f "$log"
  mariadbd_program --defaults-file="$d/my.cnf" --wsrep-recover --log-error="$log" \
    </dev/null >/dev/null 2>&1 || die "recovering node $1 failed; see $log"
  sed -n 's/.*WSREP: Recovered position: *\([^ ]*\).*/\1/p' "$log" | tail -n 1
}

recovered_position_option() {
  local position
  position=$(recovered_position "$1")
  [ -z "$position" ] || echo "--wsrep-start-position=$position"
}

mariadbd_program() { "$(find_program mariadbd mysqld)" "$@"; }

start_node() {  # start_node N [OPTION...]
  local n=$1 d
  shift
  d=$(node_dir "$n")
  rm -f "$d/mysqld.pid"
  setsid "$(find_program mariadbd mysqld)" --defaults-file="$d/my.cnf" "$@" \
    </dev/null >/dev/null 2>&1 &
  echo $! >"$d/starting.pid"
}

node_state() {  # "Primary 4" when up and synced; otherwise what it says
  local admin out
  admin=$(find_program mariadb mysql)
  out=$("$admin" --defaults-file="$dir/admin.cnf" --socket="$(socket_of "$1")" --connect-timeout=1 \
    --skip-column-names --batch -e \
    "SELECT VARIABLE_VALUE FROM information_schema.GLOBAL_STATUS
     WHERE VARIABLE_NAME IN ('WSREP_CLUSTER_STATUS', 'WSREP_LOCAL_STATE') ORDER BY VARIABLE_NAME" \
    2>/dev/null) || { echo down; return; }
  echo "$out" | tr '\n' ' ' | sed 's/ $//'
}

wait_synced() {  # wait_synced N: until node N is Primary and Synced (3 minutes)
  local n=$1
  for _ in $(seq 1 1800); do
    if [ ! -f "$dir/admin.cnf" ]; then
      "$(find_program mariadb-admin mysqladmin)" --no-defaults --socket="$(socket_of "$n")" \
        --connect-timeout=1 ping >/dev/null 2>&1 && return 0
    elif [ "$(node_state "$n")" = "Primary 4" ]; then
      return 0
    fi
    kill -0 "$(cat "$(node_dir "$n")/starting.pid")" 2>/dev/null ||
      die "node $n did not start; see $(node_dir "$n")/mysqld.log"
    sleep 0.1
  done
  die "node $n did not synchronise within 3 minutes; see $(node_dir "$n")/mysqld.log"
}

wait_gone() {
  local pid
  pid=$(cat "$1")
  for _ in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null || return 0
    sleep 0.05
  done
}

sql_admin() {  # sql_admin N [ARG...]: statements on standard input, on node N
  "$(find_program mariadb mysql)" --defaults-file="$dir/admin.cnf" --socket="$(socket_of "$1")" \
    "${@:2}"
}

first_setup() {  # accounts on node N; Galera copies them to the others
  local admin_secret app_secret web_secret
  admin_secret=$(new_secret)
  app_secret=$(new_secret)
  web_secret=$(new_secret)
  (umask 077
   printf '[client]\nuser=root\npassword=%s\n' "$admin_secret" >"$dir/admin.cnf.new"
   printf '%s\n' "$app_secret" >"$dir/password"
   printf '%s\n' "$web_secret" >"$dir/web.password")
  "$(find_program mariadb mysql)" --no-defaults --socket="$(socket_of "$1")" -uroot <<SQL
ALTER USER 'root'@'localhost' IDENTIFIED BY '$admin_secret';
CREATE DATABASE IF NOT EXISTS ontologie;
CREATE USER IF NOT EXISTS 'ontologie'@'localhost' IDENTIFIED BY '$app_secret';
CREATE USER IF NOT EXISTS 'ontologie'@'127.0.0.1' IDENTIFIED BY '$app_secret';
GRANT ALL PRIVILEGES ON \`ontologie%\`.* TO 'ontologie'@'localhost';
GRANT ALL PRIVILEGES ON \`ontologie%\`.* TO 'ontologie'@'127.0.0.1';
CREATE USER IF NOT EXISTS 'haproxy_check'@'127.0.0.1';
CREATE USER IF NOT EXISTS 'ontologie_web'@'127.0.0.1' IDENTIFIED BY '$web_secret';
GRANT SELECT ON ontologie.* TO 'ontologie_web'@'127.0.0.1';
SQL
  mv "$dir/admin.cnf.new" "$dir/admin.cnf"
}

haproxy_config() {  # the shipped file, with a log, a stats socket and the nodes past three
  # HAProxy merges several global sections; this one is the cluster's own.
  printf 'global\n    log stdout format raw local0\n    stats socket %s mode 600 level admin\n\n' \
    "$(haproxy_socket)"
  # Every listener's line of node 3 is followed by the same line for each
  # further node, so a node is a backup where node 3 is.
  awk -v count="$(node_count)" '{ print }
    /^ *server node3 / { for (n = 4; n <= count; n++) { line = $0; gsub(/3/, n, line); print line } }' \
    "$conf/haproxy.cfg"
}

haproxy_socket() { short_socket "$dir/haproxy.sock" haproxy; }  # its stats socket
# The database frontends' Unix sockets, for the programs on this machine.
db_socket() { short_socket "$dir/galera.sock" galera; }
db_read_socket() { short_socket "$dir/galera_read.sock" galera_read; }

start_haproxy() {
  local n
  haproxy_config >"$dir/haproxy.cfg"
  ONTOLOGIE_DB_FRONTEND="127.0.0.1:$(db_frontend_port)"
  ONTOLOGIE_KB_FRONTEND="127.0.0.1:$(kb_port 1)"
  ONTOLOGIE_KB_SERVER1="127.0.0.1:$(kb_port 2)"
  ONTOLOGIE_KB_SERVER2="127.0.0.1:$(kb_port 3)"
  ONTOLOGIE_DB_READ_FRONTEND="127.0.0.1:$(db_read_frontend_port)"
  ONTOLOGIE_DB_SOCKET_FRONTEND=$(db_socket)
  ONTOLOGIE_DB_READ_SOCKET_FRONTEND=$(db_read_socket)
  export ONTOLOGIE_DB_FRONTEND ONTOLOGIE_KB_FRONTEND ONTOLOGIE_KB_SERVER1 ONTOLOGIE_KB_SERVER2 \
    ONTOLOGIE_DB_READ_FRONTEND ONTOLOGIE_DB_SOCKET_FRONTEND ONTOLOGIE_DB_READ_SOCKET_FRONTEND
  for n in $(node_numbers); do export "ONTOLOGIE_NODE$n=127.0.0.1:$(node_port "$n")"; done
  stop_pid "$dir/haproxy.pid"
  rm -f "$dir/haproxy.pid"
  "$(find_program haproxy)" -c -q -f "$dir/haproxy.cfg" ||
    die "HAProxy does not accept $dir/haproxy.cfg"
  # In the foreground of a session of its own, so that its log (standard
  # output) goes to a file of the folder; standard error repeats the
  # warnings among its own messages.
  setsid "$(find_program haproxy)" -db -f "$dir/haproxy.cfg" </dev/null >>"$dir/haproxy.log" \
    2>>"$dir/haproxy.err" &
  echo $! >"$dir/haproxy.pid"
  wait_haproxy_ready
}

wait_haproxy_ready() {  # until a login through HAProxy works (30 s)
  for _ in $(seq 1 300); do
    pid_alive "$dir/haproxy.pid" || die "HAProxy ended; see $dir/haproxy.err"
    if "$(find_program mariadb mysql)" --no-defaults --protocol=tcp -h 127.0.0.1 \
      -P "$(db_frontend_port)" -u haproxy_check --connect-timeout=1 -e 'SELECT 1' \
      >/dev/null 2>&1; then
      return 0
    fi
    sleep 0.1
  done
  die "HAProxy sends no connection to a node"
}

# write_env_file FILE HOST PORT [SOCKET]: the client library takes the socket
# for the host "localhost" and TCP to the port otherwise.
write_env_file() {
  cat >"$1" <<ENV
export ONTOLOGIE_DB_HOST=$2
export ONTOLOGIE_DB_PORT=$3
export ONTOLOGIE_DB_SOCKET='${4:-}'
export ONTOLOGIE_DB_USER=ontologie
export ONTOLOGIE_DB_NAME=ontologie
read -r ONTOLOGIE_DB_PASSWORD <'$dir/password'; export ONTOLOGIE_DB_PASSWORD
export ONTOLOGIE_CLUSTER_DIR='$dir'
ENV
}

write_env_files() {
  local n
  # The programs of this machine reach HAProxy through its socket, as a
  # server beside HAProxy should; the port stays for those that need TCP.
  write_env_file "$dir/env" localhost "$(db_frontend_port)" "$(db_socket)"
  for n in $(node_numbers); do
    write_env_file "$(node_dir "$n")/env" 127.0.0.1 "$(node_port "$n")" "$(socket_of "$n")"
  done
}

# Isolation: every packet of this cluster's group communication and state
# transfers from node N's peer address to another address, and to it from
# another, is dropped on loopback. The peer addresses are the same in every
# cluster on the machine, so the rules name this cluster's ports too: a
# cluster of another folder keeps its node N. The rules live in a table of
# their own per folder and node, so removing the table removes exactly what
# was added.
as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }
nft_table() { echo "ontologie_cluster_$(printf '%s' "$dir" | cksum | cut -d' ' -f1)_$1"; }

peer_ports() {  # the nodes' group-communication, IST and SST ports, as an nft set
  local n k ports=""
  for n in $(node_numbers); do
    for k in 1 2 3; do ports="$ports${ports:+, }$(node_port "$n" "$k")"; done
  done
  echo "{ $ports }"
}

add_isolation() {
  local table address ports
  table=$(nft_table "$1")
  address=$(peer_address "$1")
  ports=$(peer_ports)
  remove_isolation "$1"
  as_root nft -f - <<NFT
table ip $table {
  chain output {
    type filter hook output priority 0; policy accept;
    oifname "lo" ip saddr $address ip daddr != $address tcp sport $ports drop
    oifname "lo" ip saddr $address ip daddr != $address tcp dport $ports drop
    oifname "lo" ip daddr $address ip saddr != $address tcp sport $ports drop
    oifname "lo" ip daddr $address ip saddr != $address tcp dport $ports drop
  }
}
NFT
}

remove_isolation() {
  local table
  table=$(nft_table "$1")
  if as_root nft list table ip "$table" >/dev/null 2>&1; then as_root nft delete table ip "$table"; fi
}

# The web services: each reads through the socket of HAProxy's frontend for
# reads, as the account ontologie_web, which may only read the server's
# tables; with --edit, each also writes through the writer's frontend as
# the account ontologie.
web_count() { cat "$dir/web" 2>/dev/null || echo 0; }

start_web() {  # start_web N [--edit]: web service N, once it accepts connections (30 s)
  local program=${ONTOLOGIE_BUILD:-$root/build}/bin/ontologie pidfile="$dir/web$1.pid"
  local options=()
  [ -x "$program" ] || die "no $program; build it (scripts/build) or set ONTOLOGIE_BUILD"
  port_free "$(web_port "$1")" || die "port $(web_port "$1"), of this cluster's range, is taken"
  (export ONTOLOGIE_DB_HOST=localhost ONTOLOGIE_DB_PORT ONTOLOGIE_DB_SOCKET \
     ONTOLOGIE_DB_USER=ontologie_web ONTOLOGIE_DB_NAME=ontologie ONTOLOGIE_DB_PASSWORD
   ONTOLOGIE_DB_PORT=$(db_read_frontend_port) ONTOLOGIE_DB_SOCKET=$(db_read_socket)
   read -r ONTOLOGIE_DB_PASSWORD <"$dir/web.password"
   # Editing writes through the writer's frontend, as the account that may
   # write; the pages of a visitor who edits read there too.
   if [ "${2:-}" = --edit ]; then
     export ONTOLOGIE_WRITE_DB_HOST=localhost ONTOLOGIE_WRITE_DB_SOCKET ONTOLOGIE_WRITE_DB_PORT \
       ONTOLOGIE_WRITE_DB_USER=ontologie ONTOLOGIE_WRITE_DB_PASSWORD
     ONTOLOGIE_WRITE_DB_SOCKET=$(db_socket) ONTOLOGIE_WRITE_DB_PORT=$(db_frontend_port)
     read -r ONTOLOGIE_WRITE_DB_PASSWORD <"$dir/password"
     options=(--edit)
   fi
   setsid "$program" serve --listen "127.0.0.1:$(web_port "$1")" "${options[@]}" </dev/null \
     >>"$dir/web$1.log" 2>&1 &
   echo $! >"$pidfile")
  for _ in $(seq 1 300); do
    pid_alive "$pidfile" || die "web service $1 ended; see $dir/web$1.log"
    port_free "$(web_port "$1")" || return 0
    sleep 0.1
  done
  die "web service $1 accepts no connection"
}

stop_web() {
  local n
  for n in $(seq 1 "$(web_count)"); do stop_pid "$dir/web$n.pid"; done
  rm -f "$dir/web"
}
