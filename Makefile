# The two set-up commands are `make run` and `make test`; both install what is missing first:
# `make run` only what building and running the program needs, `make test` also what testing needs.
JOBS      ?= $(shell nproc)
BUILD     ?= build
ASAN_DIR  ?= build-asan
TSAN_DIR  ?= build-tsan
BENCH_DIR ?= build-release
FUZZ_SECONDS ?= 20
# Unity build (sources compiled in batches) for the program, the tests and the ASan build: about
# half the compile time. The ThreadSanitizer build compiles file by file, so that every core
# source is still checked to compile on its own. UNITY=OFF for quick rebuilds of one file.
UNITY     ?= ON

SANITIZER_BUILD = CC=clang CXX=clang++ cmake -S . -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMORLAVINTEX_GUI=OFF \
  -DMORLAVINTEX_BENCH=OFF -DMORLAVINTEX_TESTS=ON

.PHONY: all deps deps-run deps-test build build-program run test unit integration sanitize asan tsan fuzz bench clean

all: build

deps: deps-test
deps-run:
	@scripts/install-deps run
deps-test:
	@scripts/install-deps test

# The program alone: no test, benchmark or test library is configured or compiled.
build-program: deps-run
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORLAVINTEX_TESTS=OFF -DMORLAVINTEX_BENCH=OFF \
	  -DMORLAVINTEX_UNITY=$(UNITY)
	cmake --build $(BUILD) -j $(JOBS) --target morlavintex

# Everything: the program, its tests and the benchmarks.
build: deps-test
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORLAVINTEX_TESTS=ON -DMORLAVINTEX_BENCH=ON \
	  -DMORLAVINTEX_UNITY=$(UNITY)
	cmake --build $(BUILD) -j $(JOBS)

run: build-program
	@scripts/run-program $(BUILD)

test: build
	scripts/run-tests $(BUILD)

# ASan + UBSan on the unit tests, the fuzz targets for a bounded time, then TSan on the threaded tests.
sanitize: deps-test asan fuzz tsan

asan: deps-test
	$(SANITIZER_BUILD) -B $(ASAN_DIR) -DMORLAVINTEX_SANITIZE=address,undefined -DMORLAVINTEX_FUZZ=ON \
	  -DMORLAVINTEX_UNITY=$(UNITY)
	cmake --build $(ASAN_DIR) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir $(ASAN_DIR) -L unit --output-on-failure -j $(JOBS)

fuzz: asan
	scripts/run-fuzzers $(ASAN_DIR) $(FUZZ_SECONDS)

tsan: deps-test
	$(SANITIZER_BUILD) -B $(TSAN_DIR) -DMORLAVINTEX_SANITIZE=thread -DMORLAVINTEX_UNITY=OFF
	cmake --build $(TSAN_DIR) -j $(JOBS)
	TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
	  ctest --test-dir $(TSAN_DIR) -L unit -R 'Threads\.' --output-on-failure -j $(JOBS)

bench: deps-test
	cmake -S . -B $(BENCH_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DMORLAVINTEX_TESTS=ON -DMORLAVINTEX_BENCH=ON
	cmake --build $(BENCH_DIR) -j $(JOBS)
	scripts/run-benchmarks $(BENCH_DIR)

clean:
	rm -rf $(BUILD) $(ASAN_DIR) $(TSAN_DIR) $(BENCH_DIR)
