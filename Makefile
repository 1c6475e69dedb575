# A thin driver over CMake. The two commands a new machine needs are
# `make run` and `make test`; everything else is for developers.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: run test build deps configure clean

build: configure
	cmake --build $(BUILD) -j $(JOBS)

configure: deps
	@test -f $(BUILD)/CMakeCache.txt || cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

run:
	@$(MAKE) --no-print-directory build >/dev/null
	@$(BUILD)/astavoltrix

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# Debian packages the build and the tests need beyond a C++ toolchain.
deps:
	@tools/ensure-packages cmake g++ make pkg-config libgtest-dev libvterm-dev

clean:
	rm -rf $(BUILD)
