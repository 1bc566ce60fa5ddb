# Entry points for a fresh machine: `make test` sets up, builds and runs every test.
BUILD ?= build
JOBS ?= $(shell nproc)
# -noreset: a server that resets when its last client leaves drops whichever test is connecting then.
XVFB = xvfb-run -a -s "-screen 0 1920x1080x24 -noreset"

.PHONY: setup build test run sanitize fuzz bench clean

setup:
	bash scripts/setup.sh

build: setup
	cmake -S . -B $(BUILD)
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && $(XVFB) ctest --output-on-failure -j $(JOBS)

# Opens the program on the bundled example; it finds its font in the build's bin folder.
# Without a display it stops before building, with one line.
ifneq ($(filter run,$(MAKECMDGOALS)),)
ifeq ($(DISPLAY),)
$(error make run needs a display (DISPLAY is not set))
endif
endif
run: build
	cd $(BUILD)/bin && ./quillmap "$(CURDIR)/examples/example_network.xml"

# The test programs again under AddressSanitizer and UndefinedBehaviorSanitizer. Mesa's software
# GL keeps allocations past exit, so the window tests (gui, view, app) run without leak detection;
# the model and analysis tests look for leaks, less what Graphviz and fontconfig keep
# (tests/lsan.supp). The largest real model's
# RodovUreruz comparison alone would take minutes here, and the end-to-end runs of the program wait
# on real windows against timeouts; both stay in the normal build.
ASAN_BUILD ?= build-asan
# GCC 12 misreports std::function inside <regex> as maybe uninitialized under the sanitizers.
SANITIZE_FLAGS = -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined
sanitize: setup
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DCMAKE_CXX_FLAGS="$(SANITIZE_FLAGS) -Wno-maybe-uninitialized" \
		-DCMAKE_EXE_LINKER_FLAGS="$(SANITIZE_FLAGS)"
	cmake --build $(ASAN_BUILD) -j $(JOBS) --target model_tests analysis_tests view_tests app_tests gui_tests
	cd $(ASAN_BUILD) && LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp \
		ctest --output-on-failure -j $(JOBS) -L "model|analysis" -E "RealModelsRodov.*salmonella"
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=0 $(XVFB) \
		ctest --output-on-failure -j $(JOBS) -L "gui|view|app" -E "EndToEnd"

# About a minute of fuzzing the SBML reader and writer (FUZZ_SECONDS) in a clang build of its own.
fuzz: setup
	JOBS=$(JOBS) FUZZ_BUILD=$(BUILD)-fuzz bash tests/fuzz/run.sh

bench: build
	@for b in $(BUILD)/bin/*_bench; do echo "== $$b"; $(XVFB) $$b; done

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(BUILD)-fuzz
