#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UBSan and runs the tests, then
# builds the fuzz targets with clang and runs each for a bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=${BRIX_TEST_BUILD:-$root/build/asan}
fuzz_build=${BRIX_FUZZ_BUILD:-$root/build/fuzz}
fuzz_seconds=${BRIX_FUZZ_SECONDS:-30}
tsan_build=${BRIX_TSAN_BUILD:-$root/build/tsan}

scripts/install-deps.sh

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRIX_SANITIZE=ON -DBRIX_BENCH=OFF
ninja -C "$build"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"

# The threaded tests and the corpus prints (each corpus document with one
# thread and with many) under ThreadSanitizer, in a build of their own; only
# what these tests need is built. Every report fails the stage, but those of
# races that scripts/tsan.supp shows to be harmless. BRIX_TSAN=0 skips it.
if [ "${BRIX_TSAN:-1}" != "0" ]; then
  cmake -S . -B "$tsan_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRIX_TSAN=ON -DBRIX_BENCH=OFF
  ninja -C "$tsan_build" test_host test_rasterizer xpspipe inkforge sheetguard tilepress foldwright spooltap
  reports="$tsan_build/tsan-reports"
  rm -rf "$reports" && mkdir -p "$reports"
  tsan_failed=0
  run_tsan() {
    local status=0
    TSAN_OPTIONS="log_path=$reports/report exitcode=66 suppressions=$root/scripts/tsan.supp" "$@" || status=$?
    # 77: the tests skipped (no corpus here), which is not a failure.
    if [ "$status" != 0 ] && [ "$status" != 77 ]; then tsan_failed=1; fi
  }
  echo "== ThreadSanitizer"
  run_tsan "$tsan_build/tests/test_rasterizer" --gtest_filter='ServiceRasterizerTest.*'
  run_tsan "$tsan_build/tests/test_host" --gtest_filter='ThreadedOutputTest.*'
  if compgen -G "$reports/report*" > /dev/null; then
    cat "$reports"/report*
    tsan_failed=1
  fi
  if [ "$tsan_failed" != 0 ]; then
    echo "ThreadSanitizer stage failed" >&2
    exit 1
  fi
fi

if [ "$fuzz_seconds" != "0" ]; then
  CC=clang CXX=clang++ cmake -S . -B "$fuzz_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRIX_FUZZ=ON
  # Only the fuzz targets: the filter modules are not built for fuzzing.
  mapfile -t fuzz_targets < <(ninja -C "$fuzz_build" -t targets all | grep -o '^fuzz_[A-Za-z0-9_]*' | sort -u)
  ninja -C "$fuzz_build" "${fuzz_targets[@]}"
  for target in "$fuzz_build"/fuzz/fuzz_*; do
    [ -x "$target" ] || continue
    name=$(basename "$target")
    corpus="$fuzz_build/corpus/$name"
    mkdir -p "$corpus"
    seeds="$root/fuzz/seeds/${name#fuzz_}"
    echo "== $name for ${fuzz_seconds}s"
    if [ -d "$seeds" ]; then
      "$target" -max_total_time="$fuzz_seconds" -rss_limit_mb=2048 -timeout=10 "$corpus" "$seeds"
    else
      "$target" -max_total_time="$fuzz_seconds" -rss_limit_mb=2048 -timeout=10 "$corpus"
    fi
  done
fi
