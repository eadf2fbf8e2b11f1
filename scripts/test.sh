#!/usr/bin/env bash
# Builds everything and runs every test, with a private PostgreSQL server and a private
# MariaDB server for the tests that need them (see test-servers.sh).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
kavo_install_missing
kavo_build

source "$(dirname "${BASH_SOURCE[0]}")/test-servers.sh"

cd "$KAVO_BUILD"
ctest --output-on-failure -j "$(nproc)" --timeout 1200
