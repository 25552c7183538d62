#!/usr/bin/env bash
# Starts or stops the private PostgreSQL server of a test run.
#
#   scripts/pg-test-server.sh start DIR    initdb into DIR/data, listen only on a Unix socket in
#                                          DIR, create the database kestrel_test
#   scripts/pg-test-server.sh stop DIR     stop that server and remove its files
#   scripts/pg-test-server.sh keep DIR     start the server of DIR again when it has one (its
#                                          data kept), else as start
#   scripts/pg-test-server.sh halt DIR     stop it and keep its files (benchmark data)
#
# The tests find the server through DIR/ready (the libpq connection string of the test
# database). Without the server programs DIR/unavailable is written instead, and the server
# tests report themselves skipped. The server never listens on TCP and trusts only its own
# socket, so it serves this run alone. initdb refuses to run as root: as root the server runs
# as the unprivileged user the server package creates (postgres), in a folder it owns.
set -euo pipefail

cmd=${1:?start or stop}
dir=${2:?the server folder}
user=kestrel
db=kestrel_test

bindir=""
for d in /usr/lib/postgresql/*/bin; do
  [ -x "$d/initdb" ] && [ -x "$d/pg_ctl" ] && bindir=$d
done

as_owner() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u postgres -- "$@"
  else
    "$@"
  fi
}

case "$cmd" in
keep)
  if [ -n "$bindir" ] && [ -f "$dir/ready" ] && [ -d "$dir/data" ]; then
    [ -f "$dir/data/postmaster.pid" ] ||
      as_owner "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
        -o "-c listen_addresses='' -c unix_socket_directories='$dir' -c unix_socket_permissions=0777 -c max_connections=300 -c synchronous_commit=on -c fsync=on" \
        start >/dev/null
    echo "test server ready: $(cat "$dir/ready")"
    exit 0
  fi
  exec "$0" start "$dir"
  ;;
halt)
  if [ -n "$bindir" ] && [ -f "$dir/data/postmaster.pid" ]; then
    as_owner "$bindir/pg_ctl" -D "$dir/data" -m fast -w -t 180 stop >/dev/null
  fi
  ;;
start)
  if [ -f "$dir/data/postmaster.pid" ] && [ -n "$bindir" ]; then
    as_owner "$bindir/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
  fi
  rm -rf "$dir"
  mkdir -p "$dir"
  if [ -z "$bindir" ]; then
    echo "PostgreSQL server programs not found: the server tests are skipped" | tee "$dir/unavailable"
    exit 0
  fi
  if [ "$(id -u)" -eq 0 ]; then
    if ! id postgres >/dev/null 2>&1; then
      echo "no unprivileged user postgres to run the server as: the server tests are skipped" |
        tee "$dir/unavailable"
      exit 0
    fi
    chown postgres: "$dir"
    # A build tree under a folder only root may enter (/root) cannot hold the server's files.
    if ! runuser -u postgres -- test -w "$dir"; then
      echo "the user postgres cannot reach $dir: the server tests are skipped" | tee "$dir/unavailable"
      exit 0
    fi
  fi
  as_owner "$bindir/initdb" -D "$dir/data" -U "$user" --auth-local=trust --auth-host=reject \
    --encoding=UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1 || {
    cat "$dir/initdb.log" >&2
    exit 1
  }
  # Only the socket in this folder; durable commits as in production.
  as_owner "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
    -o "-c listen_addresses='' -c unix_socket_directories='$dir' -c unix_socket_permissions=0777 -c max_connections=300 -c synchronous_commit=on -c fsync=on" \
    start >/dev/null || {
    cat "$dir/server.log" >&2
    exit 1
  }
  as_owner "$bindir/psql" -X -q -h "$dir" -U "$user" -d postgres -v ON_ERROR_STOP=1 \
    -c "CREATE DATABASE $db TEMPLATE template0 ENCODING 'UTF8' LOCALE 'C.UTF-8'"
  echo "host=$dir user=$user dbname=$db" >"$dir/ready"
  echo "test server ready: $(cat "$dir/ready")"
  ;;
stop)
  # The files go right after, so the server need not write a checkpoint first: an immediate
  # stop ends at once even on a loaded machine, where a fast one can outlast pg_ctl's wait.
  if [ -n "$bindir" ] && [ -f "$dir/data/postmaster.pid" ]; then
    as_owner "$bindir/pg_ctl" -D "$dir/data" -m immediate -w -t 180 stop >/dev/null
  fi
  rm -rf "$dir"
  ;;
*)
  echo "usage: $0 start|stop|keep|halt DIR" >&2
  exit 2
  ;;
esac
