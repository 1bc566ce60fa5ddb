#!/usr/bin/env bash
# Builds the SBML fuzz target with clang, libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer,
# seeds it with the examples, the malformed and fuzz fixtures and pieces of the real models (cut at run
# time, never kept), and fuzzes for FUZZ_SECONDS (60). An input that fails is left in
# $BUILD/artifacts: keep it under tests/data/fuzz/ once the fault is mended.
set -euo pipefail
cd "$(dirname "$0")/../.."

BUILD=${FUZZ_BUILD:-build-fuzz}
SECONDS_TO_RUN=${FUZZ_SECONDS:-60}
JOBS=${JOBS:-3}
MODELS=${QM_MODELS_DIR:-../shared/data/models}
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"

# The configure log stays inside the build folder, out of the checkout.
mkdir -p "$BUILD"
cmake -S . -B "$BUILD" -DQM_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	-DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >"$BUILD/configure.log" 2>&1 ||
	{ cat "$BUILD/configure.log"; exit 1; }
cmake --build "$BUILD" -j "$JOBS" --target sbml_fuzz

seeds="$BUILD/seeds"
corpus="$BUILD/corpus"
artifacts="$BUILD/artifacts"
rm -rf "$seeds"
mkdir -p "$seeds" "$corpus" "$artifacts"
cp examples/*.xml tests/data/*.xml tests/data/malformed/* "$seeds"/
if [ -d tests/data/fuzz ]; then
	cp tests/data/fuzz/* "$seeds"/ 2>/dev/null || true
fi
if [ -d "$MODELS" ]; then
	python3 tests/fuzz/model_pieces.py "$MODELS" "$seeds"
fi

# No leak checks at exit of the whole run: only per input, where libFuzzer reports them itself.
ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1} UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1} \
	"$BUILD/bin/sbml_fuzz" -max_total_time="$SECONDS_TO_RUN" -timeout=10 -rss_limit_mb=2048 \
	-max_len=16384 -dict=tests/fuzz/sbml.dict -artifact_prefix="$artifacts/" -print_final_stats=1 \
	"$corpus" "$seeds"
