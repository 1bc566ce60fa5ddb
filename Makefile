# Entry points for a fresh machine: `make test` sets up, builds and runs every test.
BUILD ?= build
JOBS ?= $(shell nproc)
XVFB = xvfb-run -a -s "-screen 0 1920x1080x24"

.PHONY: setup build test fuzz bench clean

setup:
	bash scripts/setup.sh

build: setup
	cmake -S . -B $(BUILD)
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && $(XVFB) ctest --output-on-failure -j $(JOBS)

# About a minute of fuzzing the SBML reader and writer (FUZZ_SECONDS) in a clang build of its own.
fuzz: setup
	JOBS=$(JOBS) FUZZ_BUILD=$(BUILD)-fuzz bash tests/fuzz/run.sh

bench: build
	@for b in $(BUILD)/bin/*_bench; do echo "== $$b"; $(XVFB) $$b; done

clean:
	rm -rf $(BUILD) $(BUILD)-fuzz
