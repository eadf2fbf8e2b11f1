#!/usr/bin/env bash
# Builds Kavogen and starts it on the repository and sample database beside the program.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
kavo_install_missing
kavo_build --target Kavogen
exec "$KAVO_BUILD/bin/Kavogen" "$@"
