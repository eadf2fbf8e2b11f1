#!/usr/bin/env bash
# Starts the private PostgreSQL and MariaDB servers the tests need, each in a temporary folder on
# 127.0.0.1 and a free port, and exports what the test programs read to reach them. The servers are
# stopped and their folders removed when the sourcing script exits, also after a failure.
# Sourced by test.sh and by the other scripts that run the suite.

free_port() {
    python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])' 2>/dev/null || echo "$1"
}

PG_BIN=/usr/lib/postgresql/15/bin
PG_DIR="$(mktemp -d /tmp/kavo-pg.XXXXXX)"
PG_PORT="$(free_port 55432)"
chmod 755 "$PG_DIR"
MY_DIR="$(mktemp -d /tmp/kavo-my.XXXXXX)"
MY_PORT="$(free_port 53306)"
chmod 755 "$MY_DIR"

as_pg() {
    if [ "$(id -u)" -eq 0 ]; then
        su postgres -s /bin/sh -c "$*"
    else
        sh -c "$*"
    fi
}

stop_pg() {
    # Every connection is logged, so that a test can count the connections an open makes.
as_pg "$PG_BIN/pg_ctl -D '$PG_DIR/data' -m immediate stop" >/dev/null 2>&1 || true
    rm -rf "$PG_DIR"
}

# MariaDB runs as the invoking user, or as its own system user when started by root.
MY_USER="$(id -un)"
[ "$(id -u)" -eq 0 ] && MY_USER=mysql
stop_my() {
    if [ -f "$MY_DIR/server.pid" ]; then
        local pid
        pid="$(cat "$MY_DIR/server.pid")"
        # A server that died during the run says why in its log: shown before the log goes.
        if ! kill -0 "$pid" 2>/dev/null; then
            echo "The MariaDB server ended during the run; the end of its log:" >&2
            tail -n 60 "$MY_DIR/server.log" >&2 2>/dev/null || true
        fi
        kill "$pid" 2>/dev/null || true
        for _ in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.2; done
        kill -9 "$pid" 2>/dev/null || true
    fi
    rm -rf "$MY_DIR"
}
stop_servers() { stop_pg; stop_my; }
trap stop_servers EXIT
trap 'exit 130' INT TERM

# Both servers are to start: a test that needs one that did not start fails, naming it, rather than
# skipping as it does where no server was asked for (see tests/support/TestEnvironment.h).
export KAVO_SERVERS_REQUIRED="postgres mariadb"
KAVO_SERVERS_NOT_STARTED=""

start_pg() {
    if [ "$(id -u)" -eq 0 ]; then chown postgres "$PG_DIR" || return 1; fi
    as_pg "$PG_BIN/initdb -D '$PG_DIR/data' -A trust -U kavo -E UTF8 --no-locale" >"$PG_DIR/initdb.log" 2>&1 \
        || { cat "$PG_DIR/initdb.log"; return 1; }
    as_pg "$PG_BIN/pg_ctl -D '$PG_DIR/data' -l '$PG_DIR/server.log' -w -o \"-h 127.0.0.1 -p $PG_PORT -k '$PG_DIR' -c fsync=off -c log_connections=on\" start" >/dev/null \
        || { cat "$PG_DIR/server.log" 2>/dev/null; return 1; }
    as_pg "$PG_BIN/createdb -h 127.0.0.1 -p $PG_PORT -U kavo kavotest" || return 1
}

start_my() {
    if [ "$(id -u)" -eq 0 ]; then chown "$MY_USER" "$MY_DIR" || return 1; fi
    mariadb-install-db --no-defaults --user="$MY_USER" --datadir="$MY_DIR/data" --auth-root-authentication-method=normal \
        --skip-test-db >"$MY_DIR/install.log" 2>&1 || { cat "$MY_DIR/install.log"; return 1; }
    # The server keeps its temporary tables in its own folder: nothing else cleaning /tmp can take them.
    mkdir -p "$MY_DIR/tmp" && { [ "$(id -u)" -ne 0 ] || chown "$MY_USER" "$MY_DIR/tmp"; } || return 1
    /usr/sbin/mariadbd --no-defaults --user="$MY_USER" --datadir="$MY_DIR/data" --socket="$MY_DIR/server.sock" \
        --tmpdir="$MY_DIR/tmp" --pid-file="$MY_DIR/mariadbd.pid" --bind-address=127.0.0.1 --port="$MY_PORT" --skip-log-bin \
        --innodb-buffer-pool-size=64M --log-error="$MY_DIR/server.log" >/dev/null 2>&1 &
    echo $! >"$MY_DIR/server.pid"
    for _ in $(seq 1 120); do
        mariadb-admin --no-defaults -uroot --socket="$MY_DIR/server.sock" ping >/dev/null 2>&1 && break
        kill -0 "$(cat "$MY_DIR/server.pid")" 2>/dev/null || break
        sleep 0.5
    done
    mariadb --no-defaults -uroot --socket="$MY_DIR/server.sock" -e "CREATE DATABASE kavotest;
        CREATE USER 'kavo'@'127.0.0.1'; GRANT ALL ON *.* TO 'kavo'@'127.0.0.1';" \
        || { cat "$MY_DIR/server.log" 2>/dev/null; return 1; }
}

# A server that does not start is told here; the other tests run all the same, and those that
# need it fail.
if start_pg; then
    export KAVO_PG_HOST=127.0.0.1 KAVO_PG_PORT="$PG_PORT" KAVO_PG_LOG="$PG_DIR/server.log"
    export KAVO_PG_ODBC="Driver={PostgreSQL Unicode};Server=127.0.0.1;Port=$PG_PORT;Database=kavotest;Uid=kavo;Pwd=;"
else
    KAVO_SERVERS_NOT_STARTED="$KAVO_SERVERS_NOT_STARTED PostgreSQL"
    echo "The PostgreSQL server did not start (its words are above): the tests that need it fail." >&2
fi
if start_my; then
    export KAVO_MY_ODBC="Driver={MariaDB Unicode};Server=127.0.0.1;Port=$MY_PORT;Database=kavotest;Uid=kavo;Pwd=;"
else
    KAVO_SERVERS_NOT_STARTED="$KAVO_SERVERS_NOT_STARTED MariaDB"
    echo "The MariaDB server did not start (its words are above): the tests that need it fail." >&2
fi
export KAVO_SERVERS_NOT_STARTED="${KAVO_SERVERS_NOT_STARTED# }"

# The tests reach the ODBC drivers through a private copy of the driver list with the drivers' own
# logging off: Debian's PostgreSQL driver is registered with CommLog=1, which leaves a log file in
# /tmp for every test process.
sed -e 's/^CommLog *= *1/CommLog=0/' -e 's/^Debug *= *1/Debug=0/' /etc/odbcinst.ini >"$PG_DIR/odbcinst.ini" 2>/dev/null || true
export ODBCSYSINI="$PG_DIR"
export QT_QPA_PLATFORM=offscreen

