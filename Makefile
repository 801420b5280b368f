# The front door. `make` builds, `make test` builds and runs every test (and
# the sanitizer build), `make play` starts the game on the desktop.
BUILD      ?= build
ASAN_BUILD ?= build-asan
CMAKE_FLAGS = -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
CTEST       = ctest --output-on-failure -j2 --timeout 600

.PHONY: all deps configure test test-asan screenshots clean web web-page web-bench serve windows test-windows bench-windows

all: configure
	cmake --build $(BUILD)

deps:
	@tools/install-deps.sh $(BUILD)

configure:
	@test -f $(BUILD)/build.ninja || cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

test: deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS) -DKESTREL_TESTS=ON -DKESTREL_WEB_TESTS=ON
	cmake --build $(BUILD)
	$(MAKE) web-page
	$(CTEST) --test-dir $(BUILD)
	$(MAKE) test-windows
	$(MAKE) test-asan

test-asan:
	cmake -S . -B $(ASAN_BUILD) $(CMAKE_FLAGS) -DKESTREL_SANITIZE=ON
	cmake --build $(ASAN_BUILD)
	$(CTEST) --test-dir $(ASAN_BUILD)

# The README's screenshots, made by the simulator from scripted runs.
screenshots: all
	tools/screenshots.sh $(BUILD)/bin/kestrel-sim docs/screenshots

# The game as a web page in $(BUILD)/web: the art and icon tools are built
# natively, the game with Emscripten in $(WEB_BUILD).
WEB_BUILD ?= $(BUILD)/wasm
web: deps web-page

web-page:
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null
	cmake --build $(BUILD) --target art kestrel-icon kestrel-shot
	@test -f $(WEB_BUILD)/build.ninja || NODE_PATH=/usr/share/nodejs emcmake cmake -S . -B $(WEB_BUILD) \
	  -G Ninja -DCMAKE_BUILD_TYPE=Release -DKESTREL_NATIVE_BUILD=$(abspath $(BUILD))
	NODE_PATH=/usr/share/nodejs cmake --build $(WEB_BUILD)

# The web page's figures in headless Chromium (bytes, start, idle CPU, a move).
web-bench: web
	node tools/web/measure.mjs $(abspath $(BUILD))/web $(abspath $(BUILD))/bin $(abspath $(BUILD))/device $(abspath $(BUILD))/web-tools

# The web page on 127.0.0.1 (PORT, 8080 by default); prints its address.
PORT ?= 8080
serve: web
	node tools/web/serve.mjs $(BUILD)/web $(PORT)

# The game in a window: checks for a display first (a one-line refusal
# without one), installs what is missing, builds the game and its art, starts it.
play:
	@[ -n "$$DISPLAY$$WAYLAND_DISPLAY" ] || { echo "make play: no display to show the game on (DISPLAY and WAYLAND_DISPLAY are unset); run it in a desktop session" >&2; exit 1; }
	@tools/install-deps.sh --play
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) -DKESTREL_TESTS=OFF >/dev/null
	cmake --build $(BUILD) --target kestrel
	$(BUILD)/bin/kestrel

# The benchmarks beside their floors: medians of repeated runs, then a
# summary table; then the desktop host's own (the move sound's Play, the
# clock's rests in a timed wait), when SDL is there; then the desktop game's
# start-up, memory and idle figures under Xvfb, when it and the X tools are
# there; then its latency from a click or key to the frame that shows it,
# over 200 moves; then from a move to its verdict on the window title, over
# seeds 0..999's opening tables. A deal or seed that fails is named and the
# bench goes on; it ends with 1 after its figures.
.PHONY: bench
bench:
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) --target kestrel-bench
	$(BUILD)/bin/kestrel-bench --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
	@if cmake --build $(BUILD) --target kestrel-desktop-bench >/dev/null 2>&1; then \
	  $(BUILD)/bin/kestrel-desktop-bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true; \
	else echo "bench: no desktop host figures (they need SDL2)"; fi
	@if command -v Xvfb >/dev/null && command -v xdotool >/dev/null && \
	    cmake --build $(BUILD) --target kestrel kestrel-desktop-probe kestrel-floor-xlib kestrel-floor-sdl \
	      >/dev/null 2>&1; then \
	  bench/desktop_startup.sh $(BUILD)/bin; \
	else echo "bench: no desktop figures (they need the desktop game, X11, Xvfb and xdotool)"; fi
	@if command -v Xvfb >/dev/null && \
	    cmake --build $(BUILD) --target kestrel kestrel-solve kestrel-latency-probe >/dev/null 2>&1; then \
	  bench/desktop_latency.sh $(BUILD)/bin 200; \
	else echo "bench: no latency figures (they need the desktop game, Xvfb and the XTest, DAMAGE and RandR libraries)"; fi
	@if command -v Xvfb >/dev/null && command -v xdotool >/dev/null && \
	    cmake --build $(BUILD) --target kestrel kestrel-xprobe >/dev/null 2>&1; then \
	  bench/verdict_window.sh $(BUILD)/bin 0 999; \
	else echo "bench: no window verdict figures (they need the desktop game, Xvfb, xdotool and the window probe)"; fi

# The fuzzers, built with clang (ASan, UBSan, libFuzzer) in $(FUZZ_BUILD), each
# run for FUZZ_SECONDS; the corpus grows in $(FUZZ_BUILD)/fuzz-corpus.
FUZZ_BUILD   ?= build-fuzz
FUZZ_SECONDS ?= 60
fuzz: deps
	bash tests/fuzz/build_fuzzers.sh . $(FUZZ_BUILD)
	bash tests/fuzz/run_fuzzers.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

# The random player for GAMES deals under ASan and UBSan, checking the rules
# after every step: make soak GAMES=100000 SEED=3
GAMES ?= 1000
SEED  ?= 1
soak: deps
	cmake -S . -B $(ASAN_BUILD) $(CMAKE_FLAGS) -DKESTREL_SANITIZE=ON
	cmake --build $(ASAN_BUILD) --target kestrel-soak art
	$(ASAN_BUILD)/bin/kestrel-soak --games $(GAMES) --seed $(SEED) --root $(ASAN_BUILD)/device --progress

# Windows, cross-built with mingw-w64 in $(WINDOWS_BUILD): kestrel.exe and
# $(WINDOWS_BUILD)/kestrel-windows.zip (the program, its pictures and sound,
# a read-me). The art, the icon and the tools the tests compare with come
# from the native build.
WINDOWS_BUILD ?= build-windows
WINDOWS_FLAGS = -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
  -DKESTREL_NATIVE_BUILD=$(abspath $(BUILD))
windows:
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null
	cmake --build $(BUILD) --target art kestrel-icon
	@test -f $(WINDOWS_BUILD)/build.ninja || cmake -S . -B $(WINDOWS_BUILD) $(WINDOWS_FLAGS)
	cmake --build $(WINDOWS_BUILD) --target windows-zip
	@echo "made $(WINDOWS_BUILD)/kestrel-windows.zip"

# The unit tests under Wine (one prefix, booted once, in $(WINDOWS_BUILD)),
# then kestrel.exe end to end under Xvfb.
test-windows: windows
	cmake --build $(BUILD) --target kestrel-sim kestrel-xprobe kestrel-solve
	cmake --build $(WINDOWS_BUILD)
	$(CTEST) --test-dir $(WINDOWS_BUILD)

# The Windows program beside the Linux one: size, start to the title and
# memory under Wine and Xvfb, as ratios (docs/PERFORMANCE.md).
bench-windows: windows
	cmake --build $(BUILD) --target kestrel kestrel-sim kestrel-xprobe
	bench/windows_bench.sh $(BUILD) $(WINDOWS_BUILD) 5

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(WINDOWS_BUILD)
