#!/usr/bin/env bash
# Builds everything and runs every test, with a private PostgreSQL server and a private
# MariaDB server for the tests that need them (see test-servers.sh).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
kavo_install_missing
kavo_build

source "$(dirname "${BASH_SOURCE[0]}")/test-servers.sh"

cd "$KAVO_BUILD"
status=0
ctest --output-on-failure -j "$(nproc)" --timeout 1200 || status=$?
# A server that did not start fails the command, whatever the tests said.
if [ -n "$KAVO_SERVERS_NOT_STARTED" ]; then
    echo "Not every server started ($KAVO_SERVERS_NOT_STARTED did not): the tests that need it failed, each named" \
        "above with what it did not check." >&2
    [ "$status" -ne 0 ] || status=1
fi
exit "$status"
