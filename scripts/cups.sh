#!/usr/bin/env bash
# Starts or stops a private CUPS scheduler with one PDF queue named "PDF",
# for the tests that print to a real printer. Output lands in $HOME/PDF.
#   scripts/cups.sh start | stop
set -uo pipefail
pidfile="${TMPDIR:-/tmp}/orvane-cupsd.pid"

case "${1:-}" in
start)
  if [ "$(lpstat -r 2>/dev/null)" = "scheduler is running" ]; then
    exit 0
  fi
  mkdir -p /run/cups
  /usr/sbin/cupsd -f </dev/null >/dev/null 2>&1 &
  echo $! >"$pidfile"
  for _ in $(seq 1 100); do
    [ "$(lpstat -r 2>/dev/null)" = "scheduler is running" ] && break
    sleep 0.1
  done
  [ "$(lpstat -r 2>/dev/null)" = "scheduler is running" ] || exit 1
  lpadmin -p PDF -E -v cups-pdf:/ -m lsb/usr/cups-pdf/CUPS-PDF_opt.ppd \
    -o printer-is-shared=false -o pdftops-renderer-default=pdftocairo && lpadmin -d PDF
  ;;
stop)
  if [ -f "$pidfile" ]; then
    pid="$(cat "$pidfile")"
    kill -TERM "$pid" 2>/dev/null
    for _ in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    rm -f "$pidfile"
  fi
  ;;
*)
  echo "usage: $0 start|stop" >&2
  exit 2
  ;;
esac
