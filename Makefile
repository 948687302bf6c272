# The two everyday commands:
#   make play   installs what is missing, builds and starts the game in a window
#   make test   installs what is missing, builds and runs the whole test suite
#   make web    builds the game for the browser into build-web/ and serves it on localhost
#   make web-bench  the game's frame at 1300 particles in the page beside the desktop (bench/README.md)
# Options: BUILD=Release|Debug (default Release), SANITIZE=1 (ASan + UBSan build in build-asan/),
#          ARGS="..." passed to the game by `make play`.

BUILD ?= Release
JOBS ?= $(shell nproc)
ifeq ($(SANITIZE),1)
  BUILD_DIR ?= build-asan
  CMAKE_FLAGS := -DCMAKE_BUILD_TYPE=Debug -DSODALINE_SANITIZE=ON
else
  BUILD_DIR ?= build-$(shell echo $(BUILD) | tr A-Z a-z)
  CMAKE_FLAGS := -DCMAKE_BUILD_TYPE=$(BUILD)
endif

.PHONY: setup configure build play test bench bench-report web web-bench clean

setup:
	@bash scripts/setup.sh

configure: setup
	@cmake -S . -B $(BUILD_DIR) -G Ninja $(CMAKE_FLAGS) $(EXTRA_CMAKE) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

play: build
	./$(BUILD_DIR)/sodaline $(ARGS)

test: build
	@cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

bench: setup
	@cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DSODALINE_BENCH=ON >/dev/null
	@cmake --build build-bench -j $(JOBS)
	@for b in build-bench/bench/*_bench; do [ -x "$$b" ] && "$$b"; done

web:
	@JOBS=$(JOBS) bash scripts/web.sh

web-bench:
	@JOBS=$(JOBS) bash scripts/web_bench.sh

# The liquid's figures with their ratios, one run (bench/README.md).
bench-report: setup
	@cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DSODALINE_BENCH=ON >/dev/null
	@cmake --build build-bench -j $(JOBS)
	@python3 scripts/bench_report.py --build build-bench

clean:
	rm -rf build-release build-debug build-asan build-bench build-web build-web-bench
