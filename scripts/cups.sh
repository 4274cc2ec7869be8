#!/usr/bin/env bash
# Starts or stops a private CUPS scheduler for the tests that print to a
# real printer, with two queues:
#   PDF  writes PDF files to $HOME/PDF;
#   LQ   a 24-pin dot-matrix printer (CUPS's own Epson 24-pin driver, 180 dpi)
#        whose device is a raw socket on 127.0.0.1:$ORVANE_LQ_PORT (default
#        9170): a test listens there and reads the printer's command stream.
# The queues are (re)made on every start, also when the scheduler already runs.
#   scripts/cups.sh start | stop
set -uo pipefail
pidfile="${TMPDIR:-/tmp}/orvane-cupsd.pid"
lqport="${ORVANE_LQ_PORT:-9170}"

case "${1:-}" in
start)
  if [ "$(lpstat -r 2>/dev/null)" != "scheduler is running" ]; then
    mkdir -p /run/cups
    /usr/sbin/cupsd -f </dev/null >/dev/null 2>&1 &
    echo $! >"$pidfile"
    for _ in $(seq 1 100); do
      [ "$(lpstat -r 2>/dev/null)" = "scheduler is running" ] && break
      sleep 0.1
    done
    [ "$(lpstat -r 2>/dev/null)" = "scheduler is running" ] || exit 1
  fi
  lpadmin -p PDF -E -v cups-pdf:/ -m lsb/usr/cups-pdf/CUPS-PDF_opt.ppd \
    -o printer-is-shared=false -o pdftops-renderer-default=pdftocairo || exit 1
  lpadmin -d PDF || exit 1
  # A failed job is dropped rather than stopping the printer for the next test;
  # no SNMP queries and no wait for the printer to hang up (seconds a job).
  lpadmin -p LQ -E -v "socket://127.0.0.1:${lqport}/?snmp=false&waiteof=false" -m drv:///sample.drv/epson24.ppd \
    -o printer-is-shared=false -o printer-error-policy=abort-job \
    -o Resolution=180dpi -o pdftops-renderer-default=pdftocairo || exit 1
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
