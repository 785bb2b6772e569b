#!/usr/bin/env bash
# Starts or stops the Wine prefix of the integration tests. wineserver and Wine's system
# processes inherit the stdio of the first Wine program, and CTest would wait for those pipes:
# start them here with stdio detached, and stop only this prefix's server at the end.
set -euo pipefail
: "${WINEPREFIX:?}"
case "${1:-}" in
  start)
    mkdir -p "$WINEPREFIX"
    wineserver -p </dev/null >/dev/null 2>&1
    wine wineboot -i </dev/null >/dev/null 2>&1
    ;;
  stop)
    wineserver -k </dev/null >/dev/null 2>&1 || true
    wineserver -w </dev/null >/dev/null 2>&1 || true
    ;;
  *) echo "usage: prefix.sh start|stop" >&2; exit 2 ;;
esac
