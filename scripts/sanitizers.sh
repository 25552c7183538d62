#!/usr/bin/env bash
# Builds the tests of the data module and of the document rules (the data, sales and stock
# tests that run on both stores) with AddressSanitizer and UndefinedBehaviorSanitizer into
# build-sanitize/, and runs them on both stores: the first error a sanitizer finds fails its
# test. Window tests are not part of it.
#
#   scripts/sanitizers.sh [ctest options]
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-sanitize

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
# -O1 keeps the instrumented tests quick while the reports still point at the right lines;
# Debug keeps the assertions. Warnings are the normal build's business (the sanitizers make
# the compiler warn where it otherwise would not), so they are not errors here.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" \
    -DKESTREL_WERROR=OFF -DKESTREL_SANITIZE=address,undefined "${launcher[@]}" >/dev/null

# The tests: every data_, sales_ and stock_ test with the label store_sqlite (each has a
# twin <name>_pg with the label store_pg, the same program on the server).
mapfile -t tests < <(ctest --test-dir "$build" -N -L '^store_sqlite$' |
    sed -n 's/^ *Test *#[0-9]*: \(\(data\|sales\|stock\)_[a-z0-9_]*\)$/\1/p')
if ((${#tests[@]} == 0)); then
    echo "sanitizers: no data, sales or stock test runs on both stores" >&2
    exit 1
fi
cmake --build "$build" --parallel "$(nproc)" --target "${tests[@]}"

# halt_on_error: the first report ends the program, so its test fails there. Leaks are
# reported too (none is suppressed: the tests leak nothing, Qt's included).
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
regex="^($(IFS='|' && echo "${tests[*]}"))(_pg)?\$"
ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" -R "$regex" "$@"
