#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the normal build (all labels), a build with
# AddressSanitizer + UndefinedBehaviorSanitizer (unit and integration tests), one with ThreadSanitizer (tests
# labelled threads) and the fuzz targets (clang); then the tests that open lines, start velmo-sim or run the
# programs once more as a normal user (root passes the exclusive mode of serial lines and every permission).
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh

JOBS=$(nproc)
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
chmod 700 "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=offscreen

echo "== build (RelWithDebInfo)"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$JOBS"
echo "== tests"
ctest --test-dir build -j "$JOBS" --output-on-failure --no-tests=error

echo "== build with AddressSanitizer + UndefinedBehaviorSanitizer"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELMO_SANITIZE=ON -DVELMO_BUILD_GUI=OFF
cmake --build build-asan -j "$JOBS"
echo "== tests under the sanitizers"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build-asan -L 'unit|integration' -j "$JOBS" --output-on-failure --no-tests=error

echo "== build with ThreadSanitizer"
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELMO_TSAN=ON -DVELMO_BUILD_GUI=OFF
cmake --build build-tsan -j "$JOBS" --target velmo_threads_tests
echo "== threaded tests under ThreadSanitizer"
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
    ctest --test-dir build-tsan -L threads -j "$JOBS" --output-on-failure --no-tests=ignore

echo "== fuzz targets"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMO_FUZZ=ON \
    -DVELMO_BUILD_GUI=OFF -DVELMO_BUILD_TESTS=OFF
cmake --build build-fuzz -j "$JOBS" --target velmo_fuzzers
ctest --test-dir build-fuzz -L fuzz -j "$JOBS" --output-on-failure --no-tests=ignore

echo "== as a normal user: integration, gui and package tests"
# Written into the build tree before it turns read-only for the user: the test lists found in the test programs.
ctest --test-dir build -N >/dev/null
scripts/as-normal-user.sh --readable . bash -c '
    # ctest keeps its logs beside the test list it reads: a list of our own that takes in the read-only tree.
    mkdir "$TMPDIR/ctest" "$TMPDIR/screenshots"
    printf "subdirs(\"%s\")\n" "$1" > "$TMPDIR/ctest/CTestTestfile.cmake"
    shift
    VELMO_SCREENSHOT_DIR="$TMPDIR/screenshots" exec ctest --test-dir "$TMPDIR/ctest" "$@"' _ "$PWD/build" \
    -L 'integration|gui|package' -j "$JOBS" --output-on-failure --no-tests=error
