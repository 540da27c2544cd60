# The two set-up commands are `make run` and `make test`; both install what is missing first.
JOBS      ?= $(shell nproc)
BUILD     ?= build
ASAN_DIR  ?= build-asan
TSAN_DIR  ?= build-tsan
BENCH_DIR ?= build-release
FUZZ_SECONDS ?= 20

.PHONY: all deps build run test unit integration sanitize asan tsan fuzz bench clean

all: build

deps:
	@scripts/install-deps

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

run: build
	@scripts/run-program $(BUILD)

test: build
	scripts/run-tests $(BUILD)

# ASan + UBSan on the unit tests, the fuzz targets for a bounded time, then TSan on the threaded tests.
sanitize: deps asan fuzz tsan

asan:
	CC=clang CXX=clang++ cmake -S . -B $(ASAN_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug \
	  -DMORLAVINTEX_SANITIZE=address,undefined -DMORLAVINTEX_FUZZ=ON -DMORLAVINTEX_GUI=OFF -DMORLAVINTEX_BENCH=OFF
	cmake --build $(ASAN_DIR) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir $(ASAN_DIR) -L unit --output-on-failure -j $(JOBS)

fuzz: asan
	scripts/run-fuzzers $(ASAN_DIR) $(FUZZ_SECONDS)

tsan:
	CC=clang CXX=clang++ cmake -S . -B $(TSAN_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug \
	  -DMORLAVINTEX_SANITIZE=thread -DMORLAVINTEX_GUI=OFF -DMORLAVINTEX_BENCH=OFF
	cmake --build $(TSAN_DIR) -j $(JOBS)
	TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
	  ctest --test-dir $(TSAN_DIR) -L unit -R 'Threads\.' --output-on-failure -j $(JOBS)

bench: deps
	cmake -S . -B $(BENCH_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BENCH_DIR) -j $(JOBS)
	scripts/run-benchmarks $(BENCH_DIR)

clean:
	rm -rf $(BUILD) $(ASAN_DIR) $(TSAN_DIR) $(BENCH_DIR)
