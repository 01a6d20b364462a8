# The README's commands. Each one installs what it needs first.
.PHONY: setup run test bench fuzz package build-release build-test build-no-window

JOBS ?= $(shell nproc)
APP_FLAGS ?= --simulate
WINDOW_SOAK_SECONDS ?= 600

setup:
	@bash scripts/setup

# Only the program (and the page it embeds): the release tree's tests and benchmarks are built by their own
# targets.
build-release: setup
	cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORLANE_BENCH=ON >/dev/null
	cmake --build build/release -j $(JOBS) --target vorlane-librarian

build-test: setup
	cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVORLANE_SANITIZE=ON >/dev/null
	cmake --build build/test -j $(JOBS)

# The program without the window door, as on macOS (no GTK or WebKit anywhere): once, release type, the program
# and its C++ tests.
build-no-window: setup
	cmake -S . -B build/no-window -G Ninja -DCMAKE_BUILD_TYPE=Release -DVORLANE_WINDOW=OFF -DVORLANE_TEST_UPDATES=ON >/dev/null
	cmake --build build/no-window -j $(JOBS)

# The window when there is a display; else the browser bridge, which prints the URL to open.
run: build-release
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then ./build/release/vorlane-librarian $(APP_FLAGS); \
	else echo "No display (DISPLAY and WAYLAND_DISPLAY are unset): open this URL in a browser; Ctrl+C ends it."; \
	  ./build/release/vorlane-librarian --serve $(APP_FLAGS); fi

# After the C++ suites: the C++ format and naming checks, the UI's lint and unit tests, the app in Chromium, and
# the window under Xvfb; then the build without the window: its C++ suites and the app in Chromium over its
# --serve.
test: build-test build-no-window
	cd build/test && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 ctest --output-on-failure -j $(JOBS) --timeout 300
	scripts/lint-cpp build/test
	npm --prefix ui run lint
	npm --prefix ui test
	VORLANE_APP=$(CURDIR)/build/test/vorlane-librarian npm --prefix e2e test
	e2e/native/window-smoke.sh build/test/vorlane-librarian build/test/window-smoke
	GSETTINGS_BACKEND=memory ASAN_OPTIONS=detect_leaks=0 xvfb-run -a build/test/vorlane_doors_tests --gtest_filter='WindowFileChooser.*'
	cd build/no-window && ctest --output-on-failure -j $(JOBS) --timeout 300
	VORLANE_APP=$(CURDIR)/build/no-window/vorlane-librarian npm --prefix e2e test

bench: build-release
	cmake --build build/release -j $(JOBS) --target vorlane_benches
	@for b in build/release/bench/*_bench; do echo "== $$b"; $$b --benchmark_min_warmup_time=0.1 || exit 1; done
	@echo "== comparing sounds: the difference of two images, duplicates over 128 slots and 10,000 files (bench/compare_bench.mjs, Node)"
	@node bench/compare_bench.mjs
	@echo "== the window beside an empty page's (bench/window_bench.sh, $(WINDOW_SOAK_SECONDS) s soak)"
	@bench/window_bench.sh build/release/vorlane-librarian $(WINDOW_SOAK_SECONDS)
	@echo "== the page over --serve: process start to page ready, Connect to the sound's name in the header (bench/connect_bench.mjs, Chromium)"
	@VORLANE_APP=$(CURDIR)/build/release/vorlane-librarian node bench/connect_bench.mjs
	@echo "== LIBRARY page over the 128 slots: Backup all, the slot picker (bench/library_bench.mjs, Chromium over --serve)"
	@VORLANE_APP=$(CURDIR)/build/release/vorlane-librarian node bench/library_bench.mjs
	@echo "== a knob dragged on the EDIT page (bench/drag_bench.mjs, Chromium over --serve)"
	@VORLANE_APP=$(CURDIR)/build/release/vorlane-librarian node bench/drag_bench.mjs
	@echo "== The live pictures' main-thread work with the pedal streaming (bench/mirror_bench.mjs, Chromium over --serve)"
	@VORLANE_APP=$(CURDIR)/build/release/vorlane-librarian node bench/mirror_bench.mjs
	@echo "== the sound explorer's own work: a round of four variations, a bred round, a morph step (bench/explore_bench.mjs, node)"
	@node bench/explore_bench.mjs
	@echo "== LIBRARY's query box over 10,000 entries by tag (bench/librarian_bench.mjs, Chromium, the page's modules alone)"
	@node bench/librarian_bench.mjs

# The Debian package of the release build, in build/release: vorlane-librarian_<version>_<arch>.deb.
package: build-release
	cmake --build build/release -j $(JOBS) --target vorlane_man
	cd build/release && cpack -G DEB
	@ls build/release/vorlane-librarian_*.deb

FUZZ_SECONDS ?= 30
fuzz: setup
	CC=clang-16 CXX=clang++-16 cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORLANE_FUZZ=ON >/dev/null
	cmake --build build/fuzz -j $(JOBS)
	@for f in build/fuzz/fuzz/*_fuzz; do \
	  name=$$(basename $$f); mkdir -p build/fuzz/corpus/$$name; \
	  echo "== $$name ($(FUZZ_SECONDS)s)"; \
	  seeds=; [ -d fuzz/seeds/$$name ] && seeds=fuzz/seeds/$$name; \
	  $$f -max_total_time=$(FUZZ_SECONDS) -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=512 -print_final_stats=1 \
	    build/fuzz/corpus/$$name $$seeds > build/fuzz/$$name.log 2>&1 || { tail -n 60 build/fuzz/$$name.log; exit 1; }; \
	  tail -n 3 build/fuzz/$$name.log; \
	done
