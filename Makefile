# make run   installs what is missing, builds and starts Orvanta
# make test  installs what is missing, builds and runs every test
# make test-sanitize, make test-tsan  the same under AddressSanitizer + UBSan, ThreadSanitizer
# make test-programs  runs each test program whole, all its tests in one process (make test does too)

BUILD      ?= build
BUILD_ASAN ?= build-asan
BUILD_TSAN ?= build-tsan
JOBS       ?= $(shell nproc)
CMAKE_ARGS ?=
# One compiler cache for every checkout of the tree: paths inside it are hashed relative to it.
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := 1
export CCACHE_MAXSIZE ?= 30G

.PHONY: all setup configure build run test test-programs test-sanitize test-tsan bench clean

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

test-sanitize: setup $(BUILD_ASAN)/build.ninja
	cmake --build $(BUILD_ASAN) -j $(JOBS)
	cd $(BUILD_ASAN) && QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 \
		UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --output-on-failure -j $(JOBS) --timeout 1200

$(BUILD_TSAN)/build.ninja: | setup
	cmake -S . -B $(BUILD_TSAN) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORVANTA_SANITIZE_THREAD=ON -DORVANTA_BUILD_BENCHMARKS=OFF $(CMAKE_ARGS)

# Qt is not built for ThreadSanitizer: scripts/tsan.supp names the Qt internals it cannot see into.
# The end-to-end drivers start helper programs (xdotool) from a threaded process: fork then exec.
test-tsan: setup $(BUILD_TSAN)/build.ninja
	cmake --build $(BUILD_TSAN) -j $(JOBS)
	cd $(BUILD_TSAN) && QT_QPA_PLATFORM=offscreen \
		TSAN_OPTIONS="suppressions=$(CURDIR)/scripts/tsan.supp halt_on_error=1 second_deadlock_stack=1 die_after_fork=0" \
		ctest --output-on-failure -j $(JOBS) --timeout 1200

bench: build
	cmake --build $(BUILD) --target benchmarks -j $(JOBS)
	@for b in $(BUILD)/bin/bench_*; do echo "== $$b"; $$b || exit 1; done

clean:
	rm -rf $(BUILD) $(BUILD_ASAN) $(BUILD_TSAN)
