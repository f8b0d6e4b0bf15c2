# The two commands: `make demo` (the main job) and `make test` (everything CI runs).
# Builds go to $(BUILD_ROOT)/<target>/ (native, win32, win64); programs to .../bin/.

BUILD_ROOT ?= build
JOBS ?= $(shell nproc)
TARGETS := native win32 win64
CTEST_FLAGS ?= --output-on-failure -j $(JOBS)
# VANTOREL_WERROR=ON (or OFF) on the command line sets the warnings-as-errors
# option of every build configured or built here, an existing one included;
# `make test` builds with ON. Unset, each build keeps what it has (OFF at first).
ifdef VANTOREL_WERROR
WERROR_ARG := -DVANTOREL_WERROR=$(VANTOREL_WERROR)
endif

.PHONY: all setup configure build test test-native test-win64 test-win32 run32 demo bench dist format check-format check-layers clean

all: build

setup:
	@sh scripts/setup.sh

$(BUILD_ROOT)/native/build.ninja:
	cmake -S . -B $(BUILD_ROOT)/native -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(WERROR_ARG)
$(BUILD_ROOT)/win32/build.ninja:
	cmake -S . -B $(BUILD_ROOT)/win32 -G Ninja -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/toolchain-win32.cmake $(WERROR_ARG)
$(BUILD_ROOT)/win64/build.ninja:
	cmake -S . -B $(BUILD_ROOT)/win64 -G Ninja -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/toolchain-win64.cmake $(WERROR_ARG)

# The threads' build: the conversion tests (worker threads) under ThreadSanitizer.
$(BUILD_ROOT)/tsan/build.ninja:
	cmake -S . -B $(BUILD_ROOT)/tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTOREL_SANITIZE=OFF -DVANTOREL_TSAN=ON $(WERROR_ARG)

$(BUILD_ROOT)/fuzz/build.ninja:
	CC=clang CXX=clang++ cmake -S . -B $(BUILD_ROOT)/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTOREL_FUZZ=ON $(WERROR_ARG)

configure: $(foreach t,$(TARGETS),$(BUILD_ROOT)/$(t)/build.ninja)

build-%: $(BUILD_ROOT)/%/build.ninja
ifdef VANTOREL_WERROR
	@grep -qx 'VANTOREL_WERROR:BOOL=$(VANTOREL_WERROR)' $(BUILD_ROOT)/$*/CMakeCache.txt || \
	  cmake -B $(BUILD_ROOT)/$* $(WERROR_ARG)
endif
	cmake --build $(BUILD_ROOT)/$* -j $(JOBS)

build: setup $(foreach t,$(TARGETS),build-$(t))

# A static pattern: make looks for no implicit rule for a .PHONY target, so a
# plain test-% rule left `make test-win64` doing nothing.
test-native test-tsan test-fuzz: test-%: build-%
	cd $(BUILD_ROOT)/$* && ctest $(CTEST_FLAGS)

# The Windows suites: their Wine prefix made first, outside any test's time limit.
test-win64: build-win64
	@sh scripts/make-prefix.sh $(BUILD_ROOT) win64
	cd $(BUILD_ROOT)/win64 && ctest $(CTEST_FLAGS)

# The run32 environment: qemu-i386 and Debian's 32-bit Wine in
# $(BUILD_ROOT)/run32, registered with binfmt_misc (see scripts/run32-setup.sh).
# The win32 build's tests run there.
run32: setup
	@sh scripts/run32-setup.sh $(BUILD_ROOT)/run32

test-win32: build-win32 run32
	@sh scripts/make-prefix.sh $(BUILD_ROOT) win32
	cd $(BUILD_ROOT)/win32 && ctest $(CTEST_FLAGS)

test: setup
	@sh scripts/test-all.sh "$(BUILD_ROOT)" "$(JOBS)"

# The demo builds only the programs it runs: the generator (native), the
# console converter and the stand-in (win64); no tests, no GoogleTest.
DEMO_NATIVE_TARGETS := vantorel-make-project
DEMO_WIN64_TARGETS := vantorel-cli hklcore5_standin
demo: setup $(BUILD_ROOT)/native/build.ninja $(BUILD_ROOT)/win64/build.ninja
	cmake --build $(BUILD_ROOT)/native -j $(JOBS) --target $(DEMO_NATIVE_TARGETS)
	cmake --build $(BUILD_ROOT)/win64 -j $(JOBS) --target $(DEMO_WIN64_TARGETS)
	@sh scripts/demo.sh "$(BUILD_ROOT)"

# The benchmarks use a native build without sanitizers, and only the programs they run.
BENCH_NATIVE_TARGETS := vantorel-make-project run-measured convert-bench formatting-floor forms-bench
BENCH_WIN64_TARGETS := vantorel-cli Vantorel Vantorel-slow-screen vantorel-window-driver hklcore5_standin
$(BUILD_ROOT)/native-release/build.ninja:
	cmake -S . -B $(BUILD_ROOT)/native-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DVANTOREL_SANITIZE=OFF $(WERROR_ARG)

bench: setup $(BUILD_ROOT)/native-release/build.ninja $(BUILD_ROOT)/win64/build.ninja
	cmake --build $(BUILD_ROOT)/native-release -j $(JOBS) --target $(BENCH_NATIVE_TARGETS)
	cmake --build $(BUILD_ROOT)/win64 -j $(JOBS) --target $(BENCH_WIN64_TARGETS)
	@sh scripts/bench.sh "$(BUILD_ROOT)" $(RUNS)

dist: setup build-win32
	@sh scripts/dist.sh "$(BUILD_ROOT)"

# The tree's one style (.clang-format, clang-format 14): format rewrites the
# files, check-format fails on any file not in the style (part of make test).
format:
	@sh scripts/format.sh
check-format:
	@sh scripts/check-format.sh

# The layer table of docs/developing.md against every #include of the tree:
# fails naming each include of a folder above the one its row allows (part
# of make test).
check-layers:
	@python3 scripts/check-layers.py

clean:
	rm -rf $(BUILD_ROOT)
