# A thin driver over CMake. The two commands a new machine needs are
# `make run` and `make test`; everything else is for developers.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
FUZZ_SECONDS ?= 60
FUZZ_RUNS ?= 10000000

ARM64_BUILD ?= build-arm64
# The arm64 program links Debian's arm64 terminfo library; its tests run it
# under qemu, which loads the arm64 print-server library.
ARM64_BUILD_PACKAGES = ninja-build g++-aarch64-linux-gnu libboost-dev libncurses-dev:arm64
ARM64_PACKAGES = $(ARM64_BUILD_PACKAGES) qemu-user libgtest-dev:arm64 libcups2:arm64
PACKAGE_BUILD ?= build-package
ARM64_PACKAGE_BUILD ?= build-package-arm64
WEB_BUILD ?= build-web
PROGRAM_PACKAGES = cmake ninja-build g++ make pkg-config libncurses-dev libcups2-dev

.PHONY: run test build deps configure clean bench fuzz fuzz-build fuzz-deep exhaustive install uninstall package lint \
	pictures arm64 arm64-configure package-arm64 reproducible web web-configure asyncify-list \
	test-program test-sanitize test-arm64 test-web test-program-build test-program-check test-sanitize-build \
	test-sanitize-check test-arm64-build test-arm64-check test-web-build test-web-check

build: configure
	cmake --build $(BUILD) -j $(JOBS)

configure: deps
	@test -f $(BUILD)/CMakeCache.txt || cmake --preset default -B $(BUILD) $(CMAKE_FLAGS)

# ctest's slots: four per core, an end-to-end test taking one and a
# computing test program four (cmake/test-programs.cmake).
TEST_SLOTS = $$(( 4 * $(JOBS) ))

# Only the program itself, so that a first run does not wait for the tests;
# ARGS are the program's options (make run ARGS=--help).
# After Ctrl+C (130) make itself is ended by the same signal, which it takes
# quietly, so the caller sees 130 and no error banner from make. make has no
# way to end with any other status of a recipe's: after an error stop (1) it
# says so in its own words and ends with 2.
run:
	@tools/ensure-packages $(PROGRAM_PACKAGES)
	@test -x $(BUILD)/astavoltrix || echo "Building astavoltrix (the first time only)..."
	@test -f $(BUILD)/CMakeCache.txt || { mkdir -p $(BUILD) && \
	  cmake --preset default -B $(BUILD) $(CMAKE_FLAGS) >$(BUILD)/configure.log 2>&1 || \
	  { cat $(BUILD)/configure.log; exit 1; }; }
	@cmake --build $(BUILD) -j $(JOBS) --target astavoltrix >/dev/null
	@$(BUILD)/astavoltrix $(ARGS); status=$$?; \
	  if [ $$status -gt 128 ]; then kill -s $$((status - 128)) $$PPID; exit 0; fi; exit $$status

# Every part of the test run, in order: the program and its tests; the same
# again under AddressSanitizer and UndefinedBehaviorSanitizer; the arm64
# program under qemu-aarch64; the web page in headless Chromium. Each part
# PART is two targets, test-PART-build and test-PART-check, and test-PART runs
# both, each with the cores to itself: ninja and ctest fill them. A new part
# is two more targets and one more name here.
TEST_PARTS = program sanitize arm64 web
test: deps
	@started=$$(date +%s); \
	  for part in $(TEST_PARTS); do $(MAKE) --no-print-directory test-$$part || exit 1; done; \
	  echo "   (all parts: $$(( $$(date +%s) - started )) s)"

test-program test-sanitize test-arm64 test-web:
	@started=$$(date +%s); $(MAKE) --no-print-directory $@-build || exit 1; \
	  echo "   ($(@:test-%=%): built in $$(( $$(date +%s) - started )) s)"; \
	  started=$$(date +%s); $(MAKE) --no-print-directory $@-check || exit 1; \
	  echo "   ($(@:test-%=%): checks took $$(( $$(date +%s) - started )) s)"

# The presets build with Ninja, which compiles only what a change touches. A
# build directory that another generator made is configured afresh: CMake
# keeps to the generator a directory began with.
ninja-dir = test ! -f $(1)/CMakeCache.txt || grep -qx 'CMAKE_GENERATOR:INTERNAL=Ninja' $(1)/CMakeCache.txt || \
	  rm -rf $(1)/CMakeCache.txt $(1)/CMakeFiles

# Each configured afresh, so that a build made by `make run` on a machine
# that lacked the test libraries picks the tests up once they are installed.
test-program-build: deps
	@echo "== the program and its tests"
	@$(call ninja-dir,$(BUILD))
	@cmake --preset default -B $(BUILD) $(CMAKE_FLAGS) >/dev/null
	@tools/quiet-build $(BUILD) -j $(JOBS)

test-program-check:
	@tools/run-tests --test-dir $(BUILD) -j $(TEST_SLOTS)

# The end-to-end tests drive the sanitized program from the default build's
# harness (tests/CMakeLists.txt), which the program part has built; on its
# own, this part builds that harness first.
test-sanitize-build: deps
	@echo "== the same under AddressSanitizer and UndefinedBehaviorSanitizer"
	@$(call ninja-dir,$(BUILD))
	@test -f $(BUILD)/CMakeCache.txt || cmake --preset default -B $(BUILD) $(CMAKE_FLAGS) >/dev/null
	@tools/quiet-build $(BUILD) -j $(JOBS) --target e2e_harness
	@$(call ninja-dir,build-sanitize)
	@cmake --preset sanitize -DASTAVOLTRIX_HARNESS_BUILD=$(CURDIR)/$(BUILD) >/dev/null
	@tools/quiet-build --preset sanitize -j $(JOBS)

test-sanitize-check:
	@tools/run-tests --preset sanitize -j $(TEST_SLOTS)

# The program for 64-bit Arm Linux, at $(ARM64_BUILD)/astavoltrix.
ARM64_CONFIGURE = cmake -S . -B $(ARM64_BUILD) -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-aarch64-linux-gnu.cmake \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo
arm64: arm64-configure
	@tools/quiet-build $(ARM64_BUILD) -j $(JOBS) --target astavoltrix

arm64-configure:
	@tools/ensure-packages cmake make $(ARM64_BUILD_PACKAGES)
	@test -f $(ARM64_BUILD)/CMakeCache.txt || $(ARM64_CONFIGURE) >/dev/null

# The arm64 unit tests under qemu-aarch64, and beside them end-to-end tests
# of this machine's build against the arm64 program (cmake/cross-tests.cmake).
# Configured again (cmake reads the toolchain the first time only), so that a
# build made by `make arm64` gets its tests once their packages are there.
test-arm64-build:
	@echo "== the arm64 program under qemu-aarch64"
	@tools/ensure-packages cmake make $(ARM64_PACKAGES)
	@if [ -f $(ARM64_BUILD)/CMakeCache.txt ]; then cmake $(ARM64_BUILD) -DASTAVOLTRIX_HOST_BUILD=$(CURDIR)/$(BUILD); \
	  else $(ARM64_CONFIGURE) -DASTAVOLTRIX_HOST_BUILD=$(CURDIR)/$(BUILD); fi >/dev/null
	@tools/quiet-build $(ARM64_BUILD) -j $(JOBS)
	@tools/quiet-build $(BUILD) -j $(JOBS) --target e2e_calculation_test e2e_terminfo_test e2e_print_server_test

test-arm64-check:
	@tools/run-tests --test-dir $(ARM64_BUILD) -j $(TEST_SLOTS)

# The program as one web page, $(WEB_BUILD)/astavoltrix.html, which opens from
# disk or from any static server. The tests' browser driver comes from
# web/package-lock.json.
web: web-configure
	@tools/quiet-build $(WEB_BUILD) -j $(JOBS) --target page

web-configure:
	@tools/ensure-packages cmake ninja-build make emscripten nodejs libboost-dev
	@command -v npm >/dev/null || tools/ensure-packages npm
	@test web/node_modules/.package-lock.json -nt web/package-lock.json || \
	  (cd web && npm ci --no-audit --no-fund --loglevel=error)
	@test -f $(WEB_BUILD)/CMakeCache.txt || cmake -S . -B $(WEB_BUILD) -G Ninja \
	  -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-emscripten.cmake -DCMAKE_BUILD_TYPE=Release \
	  -DASTAVOLTRIX_TESTS=OFF >/dev/null

# web/asyncify-only.txt made anew from a traced run of the page tests, after
# a change to what may be on the stack when the program waits (the page
# tests fail until it is).
asyncify-list: web-configure configure
	@tools/ensure-packages chromium
	@tools/quiet-build $(WEB_BUILD) -j $(JOBS) --target traced_page
	@tools/quiet-build $(BUILD) -j $(JOBS) --target web_expected_screens
	@tools/asyncify-list $(BUILD) $(WEB_BUILD)

# The page in headless Chromium, and platform_results as WebAssembly against
# this machine's.
test-web-build: web-configure configure
	@echo "== the web page in headless Chromium, and its figures as WebAssembly"
	@tools/ensure-packages chromium
	@tools/quiet-build $(WEB_BUILD) -j $(JOBS)
	@tools/quiet-build $(BUILD) -j $(JOBS) --target web_expected_screens platform_results

test-web-check:
	@tools/test-web $(BUILD) $(WEB_BUILD)

# Figures, not pass or fail: one table, each figure beside what it is
# weighed against. The build's own output goes to $(BUILD)-bench/build.log.
bench: deps
	@tools/ensure-packages libbenchmark-dev libncurses-dev
	@$(call ninja-dir,$(BUILD)-bench)
	@mkdir -p $(BUILD)-bench
	@{ cmake -S . -B $(BUILD)-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DASTAVOLTRIX_BENCH=ON && \
	  cmake --build $(BUILD)-bench -j $(JOBS); } >$(BUILD)-bench/build.log 2>&1 || \
	  { tail -n 40 $(BUILD)-bench/build.log; exit 1; }
	@$(MAKE) --no-print-directory web >$(BUILD)-bench/web-build.log 2>&1 || { tail -n 40 $(BUILD)-bench/web-build.log; exit 1; }
	@tools/ensure-packages chromium
	@ASTAVOLTRIX_WEB_BUILD=$(WEB_BUILD) ASTAVOLTRIX_BENCH_BUILD=$(BUILD)-bench \
	  tools/run-benchmarks $(BUILD)-bench tools/bench-web

# The fuzzers, built by clang in a build of their own ($(BUILD)-fuzz), which
# needs nothing the tests need.
fuzz-build:
	@tools/ensure-packages $(PROGRAM_PACKAGES) clang-16 libclang-rt-16-dev
	@cmake -S . -B $(BUILD)-fuzz -DCMAKE_C_COMPILER=clang-16 -DCMAKE_CXX_COMPILER=clang++-16 \
	  -DASTAVOLTRIX_FUZZ=ON -DASTAVOLTRIX_TESTS=OFF >/dev/null
	@tools/quiet-build $(BUILD)-fuzz -j $(JOBS)

# Each fuzzer for FUZZ_SECONDS, with its corpus in fuzz/corpus/NAME.
fuzz: fuzz-build
	@tools/run-fuzzers $(BUILD)-fuzz $(FUZZ_SECONDS)

# Each fuzzer to FUZZ_RUNS executions, all at once; what the runs grow that
# adds coverage is merged into fuzz/corpus/NAME. Takes about ten minutes.
fuzz-deep: fuzz-build
	@tools/fuzz-deep $(BUILD)-fuzz $(FUZZ_RUNS)

# Every float bit pattern through the number forms; takes minutes.
exhaustive: build
	$(BUILD)/tests/exhaustive/real_format_exhaustive

# The README's pictures of the screen, taken from the real program in a
# terminal emulator; the pictures test fails until they are regenerated. The
# page's picture is taken in headless Chromium.
pictures: build web
	$(BUILD)/tests/e2e/pictures/screenshot doc
	@tools/ensure-packages chromium
	node tests/web/web_picture.mjs $(WEB_BUILD)/astavoltrix.html doc/web-page.png

PREFIX ?= /usr/local
# The program alone, built in $(BUILD) if need be: no test is built and no
# test package installed. Both take DESTDIR too. make uninstall removes what
# the installs to that DESTDIR and PREFIX put, and the directories they made
# once empty, by the list tools/install-program keeps of each place; a file
# of the same name anywhere else stays.
install:
	@tools/ensure-packages $(PROGRAM_PACKAGES)
	@test -f $(BUILD)/CMakeCache.txt || cmake --preset default -B $(BUILD) $(CMAKE_FLAGS) >/dev/null
	@tools/quiet-build $(BUILD) -j $(JOBS) --target astavoltrix compressed_docs
	@tools/install-program install $(BUILD) $(PREFIX)

uninstall:
	@tools/install-program uninstall $(BUILD) $(PREFIX)

# The Debian package of the program alone, from debian/ with
# dpkg-buildpackage, as a distribution builds it (hardening flags, no source
# paths, time stamps from the last commit, the unit tests run), in a copy of
# the sources under $(PACKAGE_BUILD); make package ARCH=arm64 (or
# package-arm64): the arm64 one, cross-built, in $(ARM64_PACKAGE_BUILD).
DEBIAN_BUILD_PACKAGES = $(PROGRAM_PACKAGES) dpkg-dev debhelper
ifeq ($(ARCH),arm64)
package: package-arm64
else
package:
	@tools/ensure-packages $(DEBIAN_BUILD_PACKAGES) libgtest-dev libvterm-dev groff-base
	@JOBS=$(JOBS) tools/build-package $(PACKAGE_BUILD) amd64
endif

package-arm64:
	@tools/ensure-packages $(DEBIAN_BUILD_PACKAGES) $(ARM64_BUILD_PACKAGES)
	@JOBS=$(JOBS) tools/build-package $(ARM64_PACKAGE_BUILD) arm64

# Both packages built in two copies of the last commit, under another umask,
# from a tree without .git, and a second time from nothing; compared byte
# for byte, and checked by lintian, the source package too.
reproducible:
	@tools/ensure-packages $(DEBIAN_BUILD_PACKAGES) libgtest-dev libvterm-dev groff-base git lintian $(ARM64_BUILD_PACKAGES)
	@JOBS=$(JOBS) tools/check-reproducible

# clang-format and clang-tidy (16, which knows std::source_location) over the
# sources; both must be clean.
lint: configure
	@tools/ensure-packages clang-format-16 clang-tidy-16
	tools/lint $(BUILD)

# Debian packages the build and the tests need beyond a C++ toolchain.
deps:
	@tools/ensure-packages cmake ninja-build g++ make pkg-config libgtest-dev libvterm-dev libboost-dev groff-base \
	  libcups2-dev cups-daemon cups-client libncurses-dev

clean:
	rm -rf $(BUILD) build-sanitize $(BUILD)-bench $(BUILD)-fuzz $(ARM64_BUILD) $(PACKAGE_BUILD) $(ARM64_PACKAGE_BUILD) $(WEB_BUILD)
