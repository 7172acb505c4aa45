#!/usr/bin/env bash
# Builds and runs the example program or the test suite.
#   ./build.sh example   build and run the example (the road of a call)
#   ./build.sh test      build and run all tests: a normal build (gcc), then
#                        one under AddressSanitizer + UndefinedBehaviorSanitizer
#                        built with clang, so every run sees both compilers
set -euo pipefail
cd "$(dirname "$0")"

packages=(cmake ninja-build g++ gcc clang clang-format python3 libboost-dev libssl-dev
          libgtest-dev libgmock-dev libbenchmark-dev libopenblas-dev)

install_missing() {
    local missing=()
    for p in "${packages[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -ne 0 ]; then
        echo "Missing packages. Install them with:" >&2
        echo "  sudo apt-get install -y ${missing[*]}" >&2
        exit 1
    fi
    apt-get update
    DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}"
}

jobs=$(nproc)

configure_and_build() { # <build dir> <C compiler> <C++ compiler> <extra cmake arguments...>
    local dir=$1 cc=$2 cxx=$3; shift 3
    # A folder configured with another compiler (or the same one by another
    # name) starts afresh: CMake would start over by itself, but without the
    # options given here.
    local cache="$dir/CMakeCache.txt"
    if [ -f "$cache" ]; then
        local configured
        configured=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$cache")
        if [ "$configured" != "$cxx" ] && [ "$configured" != "$(command -v "$cxx")" ]; then
            rm -rf "$cache" "$dir/CMakeFiles"
        fi
    fi
    # The C compiler is named for C sources the project may come to build;
    # until then CMake would warn that it is unused.
    cmake -S . -B "$dir" -G Ninja --no-warn-unused-cli \
        -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" "$@" >/dev/null
    cmake --build "$dir" -j "$jobs"
}

run_tests() { # <build dir>
    ASAN_OPTIONS=detect_leaks=1:halt_on_error=1 \
    UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
        ctest --test-dir "$1" -j "$jobs" --output-on-failure --timeout 300
}

case "${1:-}" in
example)
    install_missing
    configure_and_build build/release gcc g++ \
        -DCMAKE_BUILD_TYPE=Release -DZMK_BUILD_TESTS=OFF -DZMK_BUILD_BENCH=OFF
    ./build/release/road_of_a_call
    ;;
test)
    install_missing
    echo "== normal build"
    configure_and_build build/normal gcc g++ -DCMAKE_BUILD_TYPE=RelWithDebInfo
    run_tests build/normal
    if [ -x bench/run ]; then bench/run --smoke build/normal; fi
    echo "== AddressSanitizer + UndefinedBehaviorSanitizer build"
    configure_and_build build/sanitize clang clang++ \
        -DCMAKE_BUILD_TYPE=Debug -DZMK_SANITIZE=ON -DZMK_BUILD_BENCH=OFF
    run_tests build/sanitize
    ;;
*)
    echo "usage: $0 example|test" >&2
    exit 2
    ;;
esac
