# make run   installs what is missing, builds and starts Orvanta
# make test  installs what is missing, builds and runs every test
# make test-sanitize, make test-tsan  the same under AddressSanitizer + UBSan, ThreadSanitizer
# make test-stress  runs both sanitizer suites at once beside busy loops, STRESS_RUNS times (3), every
#                   core busy (STRESS_LOAD loops, half the cores), and lists the tests that failed in any run
# make test-programs  runs each test program whole, all its tests in one process (make test does too)
# make fuzz  builds the fuzz targets with clang and libFuzzer and runs each (FUZZ_TIME seconds, or
#            FUZZ_RUNS executions, on FUZZ_JOBS cores; FUZZ_TARGETS picks some by name)
# make fuzz-replay  builds them and runs each over its seeds once (for CI)
# make soak  runs the program under Xvfb with its own server and a network client for SOAK_SECONDS
#            (an hour) and prints its memory growth, underruns, overflows, drops and reconnects

BUILD      ?= build
BUILD_ASAN ?= build-asan
BUILD_TSAN ?= build-tsan
BUILD_FUZZ ?= build-fuzz
FUZZ_TIME    ?= 300
FUZZ_RUNS    ?=
FUZZ_JOBS    ?= 3
FUZZ_TARGETS ?=
SOAK_SECONDS ?= 3600
STRESS_RUNS  ?= 3
STRESS_LOAD  ?=
JOBS       ?= $(shell nproc)
CMAKE_ARGS ?=
# One compiler cache for every checkout of the tree: paths inside it are hashed relative to it.
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := 1
export CCACHE_MAXSIZE ?= 30G

.PHONY: all setup configure build run test test-programs test-sanitize test-tsan test-stress fuzz-build fuzz-replay fuzz soak bench clean

all: build

setup:
	@scripts/setup.sh

$(BUILD)/build.ninja: | setup
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_ARGS)

configure: setup $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/bin/orvanta

# ctest runs each test in a process of its own; test-programs then runs each program whole once, so
# that a test which leaves something behind for the next one fails too.
test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS) --timeout 600
	@$(MAKE) --no-print-directory test-programs

test-programs: build
	@scripts/run-test-programs.sh $(BUILD) $(JOBS)

$(BUILD_ASAN)/build.ninja: | setup
	cmake -S . -B $(BUILD_ASAN) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORVANTA_SANITIZE=ON -DORVANTA_BUILD_BENCHMARKS=OFF $(CMAKE_ARGS)

ASAN_ENV = ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

test-sanitize: setup $(BUILD_ASAN)/build.ninja
	cmake --build $(BUILD_ASAN) -j $(JOBS)
	cd $(BUILD_ASAN) && QT_QPA_PLATFORM=offscreen $(ASAN_ENV) ctest --output-on-failure -j $(JOBS) --timeout 1200

$(BUILD_TSAN)/build.ninja: | setup
	cmake -S . -B $(BUILD_TSAN) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORVANTA_SANITIZE_THREAD=ON -DORVANTA_BUILD_BENCHMARKS=OFF $(CMAKE_ARGS)

# Qt is not built for ThreadSanitizer: scripts/tsan.supp names the Qt internals it cannot see into.
# The end-to-end drivers start helper programs (xdotool) from a threaded process: fork then exec.
TSAN_ENV = TSAN_OPTIONS="suppressions=$(CURDIR)/scripts/tsan.supp halt_on_error=1 second_deadlock_stack=1 die_after_fork=0"

test-tsan: setup $(BUILD_TSAN)/build.ninja
	cmake --build $(BUILD_TSAN) -j $(JOBS)
	cd $(BUILD_TSAN) && QT_QPA_PLATFORM=offscreen $(TSAN_ENV) ctest --output-on-failure -j $(JOBS) --timeout 1200

# Each sanitizer reads only its own options: both suites share one environment.
test-stress: setup $(BUILD_ASAN)/build.ninja $(BUILD_TSAN)/build.ninja
	cmake --build $(BUILD_ASAN) -j $(JOBS)
	cmake --build $(BUILD_TSAN) -j $(JOBS)
	QT_QPA_PLATFORM=offscreen $(ASAN_ENV) $(TSAN_ENV) STRESS_RUNS=$(STRESS_RUNS) STRESS_LOAD=$(STRESS_LOAD) \
		scripts/stress.sh $(JOBS) $(BUILD_ASAN) $(BUILD_TSAN)

# The fuzz build is clang's (the project builds with GCC): every library instrumented, only the
# targets built.
$(BUILD_FUZZ)/build.ninja: | setup
	CC=clang-14 CXX=clang++-14 cmake -S . -B $(BUILD_FUZZ) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DORVANTA_FUZZ=ON -DORVANTA_BUILD_BENCHMARKS=OFF $(CMAKE_ARGS)

fuzz-build: setup $(BUILD_FUZZ)/build.ninja
	cmake --build $(BUILD_FUZZ) --target fuzzers -j $(JOBS)

# Each fuzz target under libFuzzer over its committed seeds, once: seconds, for CI.
fuzz-replay: fuzz-build
	FUZZ_RUNS=0 scripts/fuzz.sh $(BUILD_FUZZ) $(FUZZ_TARGETS)

fuzz: fuzz-build
	FUZZ_TIME="$(FUZZ_TIME)" FUZZ_RUNS="$(FUZZ_RUNS)" FUZZ_JOBS="$(FUZZ_JOBS)" \
		scripts/fuzz.sh $(BUILD_FUZZ) $(FUZZ_TARGETS)

soak: build
	cmake --build $(BUILD) --target orvanta OrvantaDriver SoakClient -j $(JOBS)
	scripts/soak.sh $(BUILD) $(SOAK_SECONDS)

bench: build
	cmake --build $(BUILD) --target benchmarks -j $(JOBS)
	@for b in $(BUILD)/bin/bench_*; do echo "== $$b"; $$b || exit 1; done

clean:
	rm -rf $(BUILD) $(BUILD_ASAN) $(BUILD_TSAN) $(BUILD_FUZZ)
