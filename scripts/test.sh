#!/usr/bin/env bash
# Builds everything and runs every test, with a private PostgreSQL server for the tests
# that need one. The server lives in a temporary folder and is removed at the end.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
kavo_install_missing
kavo_build

PG_BIN=/usr/lib/postgresql/15/bin
PG_DIR="$(mktemp -d /tmp/kavo-pg.XXXXXX)"
PG_PORT="$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])' 2>/dev/null || echo 55432)"
chmod 755 "$PG_DIR"

as_pg() {
    if [ "$(id -u)" -eq 0 ]; then
        su postgres -s /bin/sh -c "$*"
    else
        sh -c "$*"
    fi
}

stop_pg() {
    as_pg "$PG_BIN/pg_ctl -D '$PG_DIR/data' -m immediate stop" >/dev/null 2>&1 || true
    rm -rf "$PG_DIR"
}
trap stop_pg EXIT

[ "$(id -u)" -eq 0 ] && chown postgres "$PG_DIR"
as_pg "$PG_BIN/initdb -D '$PG_DIR/data' -A trust -U kavo -E UTF8 --no-locale" >"$PG_DIR/initdb.log" 2>&1 \
    || { cat "$PG_DIR/initdb.log"; exit 1; }
as_pg "$PG_BIN/pg_ctl -D '$PG_DIR/data' -l '$PG_DIR/server.log' -w -o \"-h 127.0.0.1 -p $PG_PORT -k '$PG_DIR' -c fsync=off\" start" >/dev/null \
    || { cat "$PG_DIR/server.log"; exit 1; }
as_pg "$PG_BIN/createdb -h 127.0.0.1 -p $PG_PORT -U kavo kavotest"

export KAVO_PG_HOST=127.0.0.1 KAVO_PG_PORT="$PG_PORT"
export KAVO_PG_ODBC="Driver={PostgreSQL Unicode};Server=127.0.0.1;Port=$PG_PORT;Database=kavotest;Uid=kavo;Pwd=;"
export QT_QPA_PLATFORM=offscreen

cd "$KAVO_BUILD"
ctest --output-on-failure -j "$(nproc)" --timeout 600
