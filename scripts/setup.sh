#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need (only those missing), then
# configures and builds into ./build. Sourced by run.sh and test.sh.
set -euo pipefail

KAVO_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
KAVO_BUILD="${KAVO_BUILD:-$KAVO_ROOT/build}"

KAVO_PACKAGES=(cmake ninja-build g++ pkg-config libgtest-dev libbenchmark-dev
    qt6-base-dev qt6-base-dev-tools libgl-dev libsqlite3-dev libxml2-dev liblz4-dev zlib1g-dev
    unixodbc unixodbc-dev odbc-postgresql libsqliteodbc postgresql mariadb-server odbc-mariadb
    xvfb xauth nodejs
    mono-mcs libmono-system-web4.0-cil libmono-system-web-services4.0-cil libmono-system-data4.0-cil)

kavo_install_missing() {
    local missing=()
    for p in "${KAVO_PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

kavo_build() {
    local jobs
    jobs="$(nproc)"
    # The CI build type is optimised and carries no debug information, which halves the build;
    # KAVO_BUILD_TYPE=RelWithDebInfo (or Debug) gives a debuggable one.
    local type="${KAVO_BUILD_TYPE:-CI}"
    if [ ! -f "$KAVO_BUILD/build.ninja" ]; then
        # A compiler cache, where the machine has one, makes rebuilds of unchanged sources free.
        local launcher=()
        command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
        cmake -S "$KAVO_ROOT" -B "$KAVO_BUILD" -G Ninja -DCMAKE_BUILD_TYPE="$type" "${launcher[@]}"
    else
        # A build folder configured earlier keeps its cache; a build type other than the one asked
        # for is changed here, so an old folder never goes on building with stale settings.
        local cached
        cached="$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$KAVO_BUILD/CMakeCache.txt" 2>/dev/null || true)"
        if [ "$cached" != "$type" ]; then
            echo "Build folder $KAVO_BUILD: build type '${cached}' becomes '$type' (set KAVO_BUILD_TYPE to choose)"
            cmake -S "$KAVO_ROOT" -B "$KAVO_BUILD" -DCMAKE_BUILD_TYPE="$type"
        fi
    fi
    cmake --build "$KAVO_BUILD" -j "$jobs" "$@"
}
