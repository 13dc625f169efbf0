# The two commands of the README: `make run` and `make test`.
BUILD   ?= build
JOBS    ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=

.PHONY: all deps configure build run test bench fuzz clean

all: build

deps:
	@scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS) -- --no-print-directory

# Searches the bundled samples with a boolean expression and prints the hits.
run: build
	@echo '$$ qel grep "(fox OR hound) AND NOT cat" samples'
	@$(BUILD)/bin/qel grep '(fox OR hound) AND NOT cat' samples || test $$? -eq 1

test: build
	@ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) --timeout 300

bench:
	@scripts/install-deps.sh --bench
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS) -- --no-print-directory
	@bench/run.sh $(BUILD)

fuzz:
	@scripts/install-deps.sh --fuzz
	@cmake -S . -B build-fuzz -DQELHX_FUZZ=ON -DQELHX_GUI=OFF -DQELHX_TESTS=OFF -DQELHX_BENCH=OFF \
	  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build build-fuzz -j $(JOBS)
	@fuzz/run.sh build-fuzz

clean:
	rm -rf $(BUILD) build-asan build-fuzz
