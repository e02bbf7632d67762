#!/usr/bin/env bash
# Installs what is missing, builds Debug (sanitizers on) and runs every test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
cmake --preset debug >/dev/null
cmake --build build/debug -j"$(nproc)"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir build/debug -j"$(nproc)" --output-on-failure --timeout 600
