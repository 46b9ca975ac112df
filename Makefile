# The two commands of the README: `make run` and `make test`. Everything else is a step of those.
SHELL := /bin/bash
JOBS  ?= $(shell nproc)
BUILD ?= build
# An empty BUILD in the environment would point every step at the source tree.
ifeq ($(strip $(BUILD)),)
BUILD := build
endif
# One clang build with AddressSanitizer and UndefinedBehaviorSanitizer: the unit tests and the
# libFuzzer targets.
SANITIZE_BUILD ?= build-sanitize
# Seconds each fuzz target runs: `make fuzz` for a long search, `make test` for a short one.
FUZZ_SECONDS ?= 600
FUZZ_TEST_SECONDS ?= 20
CMAKE_FLAGS ?=
# How many steps of `make test` run at once (empty: half the cores, at least two).
SLOTS ?=
# The tests' time limits are multiplied by this on a slow machine: each step's limit and the
# layers' own that read QUVO_TIME_SCALE (which may also come from the environment).
TIME_SCALE ?= $(or $(QUVO_TIME_SCALE),1)
export QUVO_TIME_SCALE := $(TIME_SCALE)

.PHONY: run test test-stress deps deps-run configure ui program lint native native-test native-sanitize native-asan native-fuzz fuzz test-unit test-asan test-fuzz test-net test-shell test-e2e test-ui test-samples test-browser test-server bench format tidy clean

# Only what running needs (the program with the stored interface packed in; the local service
# comes with its packages), each step's output kept in a log unless it fails.
run: export QUVO_QUIET := 1
run: deps-run program
	@tools/run-app.sh $(BUILD)

# The builds and every layer, side by side where they can be (tools/run-tests.sh; each layer's
# log lands in $(BUILD)-logs/ and is printed whole when it ends; a table of times comes last,
# then the failing tests, each with the first line of its failure).
test: deps
	@MAKE="$(MAKE)" JOBS=$(JOBS) SLOTS=$(SLOTS) TEST_LOGS=$(BUILD)-logs tools/run-tests.sh

# `make test` with stress-ng keeping every core busy beside it, as on a loaded machine; the load
# ends with the tests, however they end, and the exit status is theirs.
test-stress: deps
	@mkdir -p $(BUILD)-logs; \
	  stress-ng --cpu "$$(nproc)" --cpu-load 100 >$(BUILD)-logs/stress-ng.log 2>&1 & load=$$!; \
	  trap 'kill $$load 2>/dev/null; wait $$load 2>/dev/null' EXIT; \
	  trap 'exit 130' INT; trap 'exit 143' TERM; \
	  echo "stress-ng keeps $$(nproc) cores busy beside the tests"; \
	  $(MAKE) --no-print-directory test

deps:
	@tools/install-deps.sh test

# Only what building and running needs: test peers and sample runtimes come with `make test`.
deps-run:
	@tools/install-deps.sh run

# The interface bakes in the build-time settings that configuring writes (build_settings.json).
configure:
	@cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS) >/dev/null

# The interface bundle is rebuilt only when its sources, its packages or the build's settings
# changed since this build directory last built it (dist/ is shared by every build directory).
UI_SOURCES := $(shell find ui -path ui/node_modules -prune -o -path ui/test-results -prune -o -name '*.tsbuildinfo' -prune -o -type f -print)
ui: configure
	@[ -f dist/index.html ] || rm -f $(BUILD)/interface.stamp
	@$(MAKE) -s --no-print-directory $(BUILD)/interface.stamp

$(BUILD)/interface.stamp: $(UI_SOURCES) ui/package-lock.json $(BUILD)/build_settings.json $(wildcard dist/index.html)
	@tools/quietly.sh $(BUILD)/logs/interface.log "building the interface" sh -c 'cd ui && npm run --silent build'
	@touch $@

# The lint: the interface's TypeScript rules, the one-way import zones and no import cycles;
# the formatters' checks of the native sources (clang-format) and of every TypeScript,
# JavaScript and CSS file (Prettier). `make format` applies both formatters.
lint:
	@cd ui && npm run --silent lint
	@git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror
	@ui/node_modules/.bin/prettier --check --log-level warn .

# Every class and custom property the interface's sources use has a rule in the built style sheet.
.PHONY: lint-styles
lint-styles: ui
	@node ui/tooling/check-style-coverage.mjs

native: configure
	@cmake --build $(BUILD) -j $(JOBS)

# The program alone, with the interface packed in: no test programs, no benchmarks.
program: ui
	@tools/quietly.sh $(BUILD)/logs/program.log "building the program" cmake --build $(BUILD) -j $(JOBS) --target quvo

# What the test layers run from $(BUILD) and nothing more (no benchmarks).
native-test: configure
	@cmake --build $(BUILD) -j $(JOBS) --target quvo-tests

# The unit tests and the libFuzzer targets of the native readers (tests/fuzz) from one clang build
# with both sanitizers.
native-sanitize:
	@CC=clang CXX=clang++ cmake -S . -B $(SANITIZE_BUILD) -G Ninja -DQUVO_SANITIZE=ON -DQUVO_FUZZ=ON \
	  -DQUVO_UNIT_ONLY=ON $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(SANITIZE_BUILD) -j $(JOBS)
native-asan native-fuzz: native-sanitize

# Every fuzz target at once, FUZZ_SECONDS each.
fuzz: deps native-sanitize
	@tools/run-fuzz.sh $(SANITIZE_BUILD) $(FUZZ_SECONDS)

test-fuzz:
	@tools/run-fuzz.sh $(SANITIZE_BUILD) $(FUZZ_TEST_SECONDS)

test-unit:
	@ctest --test-dir $(BUILD) -L unit --output-on-failure -j $(JOBS)

test-asan:
	@ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --test-dir $(SANITIZE_BUILD) -L unit --output-on-failure -j $(JOBS)

# net tests run inside a private network namespace with their real peers (tests/net/run-with-peers.sh).
test-net:
	@if [ -x tests/net/run-with-peers.sh ]; then tests/net/run-with-peers.sh $(BUILD); else echo "test-net: no network tests yet"; fi

# shell tests run the real window under Xvfb (tests/shell/run-under-xvfb.sh).
test-shell:
	@if [ -x tests/shell/run-under-xvfb.sh ]; then tests/shell/run-under-xvfb.sh $(BUILD); else echo "test-shell: no shell tests yet"; fi

# End-to-end journeys: the real program under Xvfb against the local service, driven as a user
# (tests/e2e/run.sh; one journey alone: tests/e2e/run.sh build tests/e2e/journeys/<file>).
test-e2e:
	@tests/e2e/run.sh $(BUILD)

test-ui:
	@cd ui && npx vitest run

# Each code sample whose language runs here is run against a loopback server beside the
# program's own engine: both must send the same bytes (tests/samples).
test-samples:
	@cd ui && QUVO_INVOKE=$(CURDIR)/$(BUILD)/src/app/quvo-invoke npx vitest run --config ../tests/samples/vitest.config.mjs

test-browser:
	@cd ui && npm run --silent test:browser

# The local service (server/): REST, realtime and set-up, against itself on loopback.
test-server:
	@cd server && npx vitest run

bench: deps ui
	@cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS) >/dev/null
	@cmake --build build-bench -j $(JOBS)
	@tools/run-benchmarks.sh build-bench

# Launch time and idle memory beside a minimal web-view window of our own (root; after
# `make native` and `cd ui && npm run build`).
.PHONY: bench-launch
bench-launch:
	@bench/launch/run.sh $(BUILD)

# A 50 MB JSON answer sent from the real window: answer to body drawn, and the keys' waits (root).
.PHONY: bench-response
bench-response:
	@bench/response/run.sh $(BUILD)

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i
	@ui/node_modules/.bin/prettier --write --log-level warn .

tidy:
	@git ls-files 'src/*.cpp' | xargs clang-tidy -p $(BUILD) --quiet

clean:
	rm -rf $(BUILD) $(BUILD)-logs $(SANITIZE_BUILD) build-bench dist
