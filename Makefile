# Entry points: `make run` starts a simulated router, `make test` runs the
# native sanitizer tests, the ARM unit tests under qemu-arm, and checks that
# the ARM firmware build carries no simulated-router code.
SHELL := /bin/bash
.SHELLFLAGS := -eu -o pipefail -c

JOBS ?= 2
ROUTER_DIR ?= sandbox/router1
PORT ?=
NETNS ?=
DEBUG ?= 3

RELEASE_DIR := build/release
ASAN_DIR := build/asan
ARMHF_DIR := build/armhf
FIRMWARE_DIR := build/armhf-firmware
TOOLCHAIN := $(CURDIR)/cmake/arm-linux-gnueabihf.cmake

BENCH_ARGS ?=

.PHONY: all run build test test-native test-armhf test-firmware deps clean bench

all: build

deps:
	@scripts/setup-deps.sh

build: deps
	@echo "==== release build ($(RELEASE_DIR)) ===="
	cmake -S . -B $(RELEASE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release \
	  -DROUTER_BUILD_TESTS=OFF -DROUTER_SANITIZE=OFF
	cmake --build $(RELEASE_DIR) --parallel $(JOBS)

run: build
	@echo "==== simulated router in $(ROUTER_DIR) ===="
	python3 sim/router up $(ROUTER_DIR) --build $(RELEASE_DIR) --foreground \
	  --debug $(DEBUG) $(if $(PORT),--port $(PORT)) $(if $(NETNS),--netns)

# Figures, not a test: plind beside the floor server and miniupnpd (README,
# "Performance"). Needs root; installs the benchmark's own tools first.
bench: build
	@tools/bench/setup
	@echo "==== ARM programs for their stripped sizes ($(ARMHF_DIR)) ===="
	cmake -S . -B $(ARMHF_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_TOOLCHAIN_FILE=$(TOOLCHAIN) -DROUTER_SANITIZE=OFF -DROUTER_BUILD_TESTS=ON
	cmake --build $(ARMHF_DIR) --parallel $(JOBS) --target plind lexfetch
	@echo "==== benchmark ===="
	tools/bench/run --build $(RELEASE_DIR) --armhf $(ARMHF_DIR) $(BENCH_ARGS)

# Every phase runs even when an earlier one fails, so one run shows every failure.
test: deps
	@native=ok; armhf=ok; firmware=ok; \
	$(MAKE) --no-print-directory test-native || native=FAILED; \
	$(MAKE) --no-print-directory test-armhf || armhf=FAILED; \
	$(MAKE) --no-print-directory test-firmware || firmware=FAILED; \
	echo "==== native: $$native, ARM under qemu: $$armhf, firmware without sim: $$firmware ===="; \
	[[ $$native == ok && $$armhf == ok && $$firmware == ok ]]

test-native:
	@echo "==== native build with sanitizers ($(ASAN_DIR)) ===="
	cmake -S . -B $(ASAN_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug \
	  -DROUTER_SANITIZE=ON -DROUTER_BUILD_TESTS=ON
	cmake --build $(ASAN_DIR) --parallel $(JOBS)
	@echo "==== native tests ===="
	cd $(ASAN_DIR) && ctest --output-on-failure -j$(JOBS)

test-armhf:
	@echo "==== ARM cross build ($(ARMHF_DIR)) ===="
	cmake -S . -B $(ARMHF_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_TOOLCHAIN_FILE=$(TOOLCHAIN) -DROUTER_SANITIZE=OFF -DROUTER_BUILD_TESTS=ON
	cmake --build $(ARMHF_DIR) --parallel $(JOBS)
	@echo "==== ARM unit tests under qemu-arm ===="
	cd $(ARMHF_DIR) && ctest --output-on-failure -L unit -j$(JOBS)

test-firmware:
	@echo "==== ARM firmware build without the simulator ($(FIRMWARE_DIR)) ===="
	JOBS=$(JOBS) scripts/check-firmware.sh $(FIRMWARE_DIR)

clean:
	rm -rf $(RELEASE_DIR) $(ASAN_DIR) $(ARMHF_DIR) $(FIRMWARE_DIR)
