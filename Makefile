# The front door: `make run` starts Trovik, `make test` runs every test; both install what is missing first.
BUILD ?= build
CMAKE_FLAGS ?=
FUZZ_SECONDS ?= 60
FUZZ_JOBS ?= 1

.PHONY: all setup configure build run web run-web test test-windows fuzz bench package format clean

all: build

setup:
	@bash scripts/setup.sh

configure: setup
	@cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD)

run: build
	@bash scripts/run.sh $(BUILD)

# The page: the volume library compiled to WebAssembly with emscripten, and the static files, in
# $(BUILD)/web. Debian's emscripten brings its system libraries prebuilt, in a cache it never writes;
# its JavaScript tools need Debian's node modules, which a node from elsewhere does not look in.
web: setup
	@emcmake cmake -S . -B $(BUILD)/wasm -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel \
	  -DTROVIK_WITH_GUI=OFF -DTROVIK_WITH_TESTS=OFF -DTROVIK_WITH_BENCH=OFF \
	  -DTROVIK_WEB_OUTPUT=$(abspath $(BUILD))/web >/dev/null
	@NODE_PATH=/usr/share/nodejs cmake --build $(BUILD)/wasm --target trovik_site

# Serves the page from $(BUILD)/web on this machine only; PORT chooses the port.
run-web: web
	@bash scripts/run-web.sh $(BUILD)/web $(PORT)

# The Wine tests and the sanitizer build (with the fuzz smoke) run even when ctest fails, so that
# one run reports all three; any of them failing fails it.
test: build web
	@status=0; (cd $(BUILD) && ctest --output-on-failure --timeout 600) || status=1; \
	bash scripts/windows-tests.sh $(BUILD)/windows || status=1; \
	bash scripts/sanitize-tests.sh $(BUILD)/sanitize || status=1; exit $$status

# Every fuzz target for FUZZ_SECONDS seconds each: executions, coverage and findings per target.
fuzz: setup
	@FUZZ_SECONDS=$(FUZZ_SECONDS) FUZZ_JOBS=$(FUZZ_JOBS) bash scripts/fuzz.sh

# The file layer and the conversion core cross-built for Windows, their tests run under Wine.
test-windows: setup
	@bash scripts/windows-tests.sh $(BUILD)/windows

bench: build web
	@bash scripts/bench.sh $(BUILD) $(BENCH_ARGS)

# A .deb of the program in the build folder, and the Windows zip and installer beside it (see
# README: Installing).
package: build
	@cmake --build $(BUILD) --target package
	@bash scripts/windows-package.sh $(BUILD)

# The house style (.clang-format) over every C++ file git tracks.
format: setup
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	@rm -rf $(BUILD)
