# The two commands of the README: `make run` (the main job) and `make test` (every test).
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 20

.PHONY: deps build test unit fuzz bench run clean

deps:
	tools/install-deps

build: deps
	cmake --preset debug
	cmake --build --preset debug -j $(JOBS)

# Everything CI checks: unit tests under the sanitizers, then every fuzz target briefly.
test: unit fuzz

unit: build
	tools/run-tests build/debug $(JOBS)

fuzz: deps
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)
	tools/run-fuzzers build/fuzz $(FUZZ_SECONDS) $(JOBS)

bench: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)
	tools/run-benchmarks build/release

run: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)
	tools/run-main build/release

clean:
	rm -rf build
