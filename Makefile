# The two commands of the README: `make run` and `make test`. Everything else is a step of those.
SHELL := /bin/bash
JOBS  ?= $(shell nproc)
BUILD ?= build
ASAN_BUILD ?= build-asan
CMAKE_FLAGS ?=

.PHONY: run test deps configure ui native native-asan test-unit test-asan test-net test-shell test-ui test-browser test-server bench format tidy clean

run: deps ui native
	@tools/run-app.sh $(BUILD)

test: deps ui native native-asan
	@$(MAKE) --no-print-directory test-unit test-asan test-net test-shell test-ui test-browser test-server

deps:
	@tools/install-deps.sh

# The interface bakes in the build-time settings that configuring writes (build_settings.json).
configure:
	@cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS) >/dev/null

ui: configure
	@cd ui && npm run --silent build

native: configure
	@cmake --build $(BUILD) -j $(JOBS)

native-asan:
	@cmake -S . -B $(ASAN_BUILD) -G Ninja -DQUVO_SANITIZE=ON -DQUVO_UNIT_ONLY=ON $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)

test-unit:
	@ctest --test-dir $(BUILD) -L unit --output-on-failure -j $(JOBS)

test-asan:
	@ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --test-dir $(ASAN_BUILD) -L unit --output-on-failure -j $(JOBS)

# net tests run inside a private network namespace with their real peers (tests/net/harness.sh).
test-net:
	@if [ -x tests/net/harness.sh ]; then tests/net/harness.sh $(BUILD); else echo "test-net: no network tests yet"; fi

# shell tests run the real window under Xvfb (tests/shell/harness.sh).
test-shell:
	@if [ -x tests/shell/harness.sh ]; then tests/shell/harness.sh $(BUILD); else echo "test-shell: no shell tests yet"; fi

test-ui:
	@cd ui && npx vitest run

test-browser:
	@cd ui && npm run --silent test:browser

# The local service (server/): REST, realtime and set-up, against itself on loopback.
test-server:
	@cd server && npx vitest run

bench: deps ui
	@cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS) >/dev/null
	@cmake --build build-bench -j $(JOBS)
	@tools/run-benchmarks.sh build-bench

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

tidy:
	@git ls-files 'src/*.cpp' | xargs clang-tidy -p $(BUILD) --quiet

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) build-bench dist
