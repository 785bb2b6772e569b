# Shared helpers of the end-to-end run (sourced by run.sh and replay.sh): Firebird kit roots,
# servers, Windows paths, the relay.
# shellcheck shell=bash

FB_SYSTEM_ROOT=/usr/lib/x86_64-linux-gnu/firebird/3.0
FB_SECURITY_SQL=/usr/share/firebird/3.0/security.sql
E2E_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

die() { echo "e2e: $*" >&2; exit 1; }
say() { echo "e2e [$(( SECONDS ))s]: $*"; }

# The Windows path of a Linux path (Wine maps / to Z:).
winpath() { local p=${1//\//\\}; echo "Z:$p"; }

# Runs a Linux Firebird tool with the environment of a kit root.
with_root() {  # ROOT COMMAND...
  local root=$1; shift
  mkdir -p "$root/lock" "$root/tmp"
  env -u ISC_USER -u ISC_PASSWORD FIREBIRD="$root" FIREBIRD_LOCK="$root/lock" \
    FIREBIRD_TMP="$root/tmp" "$@"
}

# A Firebird 3 kit root for the Linux tools: the message file, a copied character-set module
# (a linked one is not loaded), plugins.conf, and the firebird.conf given on standard input.
make_kit_root() {  # ROOT
  local root=$1
  mkdir -p "$root/intl" "$root/lock" "$root/tmp"
  cp "$FB_SYSTEM_ROOT/firebird.msg" "$root/firebird.msg"
  cp "$FB_SYSTEM_ROOT/intl/libfbintl.so" "$root/intl/libfbintl.so"
  cp /etc/firebird/3.0/fbintl.conf "$root/intl/fbintl.conf"
  cp /etc/firebird/3.0/plugins.conf "$root/plugins.conf"
  cat >"$root/firebird.conf"
}

# A new security database in ROOT/security3.fdb (embedded access: no server may run on it),
# with SYSDBA's password when one is given. TEMPLATE, when given, is a security database
# without users to copy instead of building one.
make_security_db() {  # ROOT [SYSDBA_PASSWORD [TEMPLATE]]
  local root=$1 password=${2:-} template=${3:-}
  rm -f "$root/security3.fdb"
  if [ -n "$template" ]; then
    cp "$template" "$root/security3.fdb"
  else
    echo "create database '$root/security3.fdb';" | with_root "$root" isql-fb -q
    with_root "$root" isql-fb -q -user SYSDBA -i "$FB_SECURITY_SQL" "$root/security3.fdb"
  fi
  if [ -n "$password" ]; then
    printf "create or alter user SYSDBA password '%s';\ncommit;\n" "$password" |
      with_root "$root" isql-fb -q -user SYSDBA "$root/security3.fdb"
  fi
}

server_start() {  # ROOT PORT PIDFILE
  python3 "$E2E_DIR/relay.py" server start "$@" >/dev/null || die "server on port $2 did not start"
}

server_stop() {  # PIDFILE
  python3 "$E2E_DIR/relay.py" server stop "$1"
}

# Starts the relay with CONFIG; sets E2E_RELAY_PORT.
relay_start() {  # CONFIG PORTFILE LOG
  local config=$1 port_file=$2 log=$3
  rm -f "$port_file"
  python3 "$E2E_DIR/relay.py" serve "$config" </dev/null >>"$log" 2>&1 &
  local i
  for i in $(seq 100); do
    [ -s "$port_file" ] && break
    sleep 0.05
  done
  [ -s "$port_file" ] || die "the relay did not start (see $log)"
  E2E_RELAY_PORT=$(cat "$port_file")
  export E2E_RELAY_PORT
}

relay_stop() {  # PIDFILE
  local pid
  pid=$(cat "$1" 2>/dev/null || true)
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  rm -f "$1"
}

# 40 lowercase hexadecimal digits, or 9 lowercase letters.
random_hex40() { od -An -N20 -tx1 /dev/urandom | tr -d ' \n'; }
random_letters9() {
  od -An -N9 -tu1 /dev/urandom | awk '{ for (i = 1; i <= NF; i++) printf "%c", 97 + $i % 26 }'
}

# Runs a Windows program under Wine with the code pages of a Brazilian Windows (ANSI 1252,
# OEM 850). The caller has set WINEPREFIX and friends.
wine_run() { env LC_ALL=pt_BR.UTF-8 wine "$@"; }

# wineserver and Wine's system processes keep the standard streams of the first Wine program:
# start them with detached streams. A prefix made by an earlier run needs no wineboot.
wine_prefix_start() {
  mkdir -p "$WINEPREFIX"
  wineserver -p </dev/null >/dev/null 2>&1
  if [ -f "$WINEPREFIX/system.reg" ]; then
    wine_run cmd /c exit </dev/null >/dev/null 2>&1
  else
    wine_run wineboot -i </dev/null >/dev/null 2>&1
  fi
}

wine_prefix_stop() {
  wineserver -k </dev/null >/dev/null 2>&1 || true
  wineserver -w </dev/null >/dev/null 2>&1 || true
}
