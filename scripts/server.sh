#!/usr/bin/env bash
# Starts or stops a private Firebird 3 server for the tests that need several
# processes on one account set. It runs from a folder of its own (its own
# configuration, security database, lock folder and user), listens on
# 127.0.0.1 only, and touches no system service.
#   scripts/server.sh start | stop | env
# Settings (environment): ORVANE_SERVER_DIR (default /tmp/orvane-fbserver),
# ORVANE_SERVER_PORT (default 30550), ORVANE_SERVER_USER (default ORVANE).
# The password is made at the first start and kept in $dir/password (mode 600).
# `env` prints the lines a test sources to reach the server.
set -euo pipefail
dir="${ORVANE_SERVER_DIR:-/tmp/orvane-fbserver}"
port="${ORVANE_SERVER_PORT:-30550}"
user="${ORVANE_SERVER_USER:-ORVANE}"
fblib=/usr/lib/x86_64-linux-gnu/firebird/3.0
fbetc=/etc/firebird/3.0

running() {
  [ -f "$dir/pid" ] && kill -0 "$(cat "$dir/pid")" 2>/dev/null
}

listening() {
  (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null
}

print_env() {
  echo "ORVANE_SERVER=127.0.0.1/$port"
  echo "ORVANE_SERVER_USER=$user"
  echo "ORVANE_SERVER_PASSWORD=$(cat "$dir/password")"
  echo "ORVANE_SERVER_DATA=$dir/databases"
}

make_root() {
  mkdir -p "$dir/lock" "$dir/databases"
  chmod 700 "$dir"
  for f in firebird.msg intl plugins UDF lib; do
    ln -sfn "$fblib/$f" "$dir/$f"
  done
  cp "$fbetc/firebird.conf" "$fbetc/plugins.conf" "$fbetc/fbintl.conf" "$dir/"
  cat >>"$dir/firebird.conf" <<EOF
RemoteServicePort = $port
RemoteBindAddress = 127.0.0.1
ServerMode = Super
EOF
  cp /var/lib/firebird/3.0/system/security3.fdb "$dir/security3.fdb"
  cat >"$dir/databases.conf" <<EOF
security.db = $dir/security3.fdb
{
}
EOF
  if [ ! -s "$dir/password" ]; then
    (umask 077; head -c 12 /dev/urandom | od -An -tx1 | tr -d ' \n' >"$dir/password")
  fi
  # The user is made through the embedded engine, before the server runs.
  # It may create account-set databases, and nothing more.
  printf "create or alter user %s password '%s' using plugin Srp;\ngrant create database to user %s;\ncommit;\n" \
    "$user" "$(cat "$dir/password")" "$user" |
    FIREBIRD="$dir" FIREBIRD_LOCK="$dir/lock" isql-fb -q "$dir/security3.fdb" >/dev/null
}

case "${1:-}" in
start)
  if running; then exit 0; fi
  [ -x /usr/sbin/firebird ] || { echo "firebird3.0-server is not installed (scripts/setup.sh)" >&2; exit 1; }
  make_root
  FIREBIRD="$dir" FIREBIRD_LOCK="$dir/lock" /usr/sbin/firebird </dev/null >"$dir/server.out" 2>&1 &
  echo $! >"$dir/pid"
  for _ in $(seq 1 100); do listening && break; sleep 0.1; done
  listening || { echo "the Firebird server did not start; see $dir/server.out and $dir/firebird.log" >&2; exit 1; }
  ;;
stop)
  if [ -f "$dir/pid" ]; then
    pid="$(cat "$dir/pid")"
    kill -TERM "$pid" 2>/dev/null || true
    for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$pid" 2>/dev/null || true
    rm -f "$dir/pid"
  fi
  ;;
env)
  running || { echo "the server is not running (scripts/server.sh start)" >&2; exit 1; }
  print_env
  ;;
*)
  echo "usage: $0 start|stop|env" >&2
  exit 2
  ;;
esac
