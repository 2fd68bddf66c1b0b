# The two commands of the README: `make run` and `make test`. `make` builds.
BUILD_DIR ?= build
BUILD_TYPE ?= Debug
ARGS ?=
JOBS ?= $(shell nproc)
# -noreset: an X server resets when its last client leaves, and a test connecting during that
# reset fails; with tests starting and ending in parallel that happens at random.
XVFB := xvfb-run -a -s "-screen 0 1600x1200x24 -noreset"

.PHONY: all deps configure build run test clean

all: build

deps:
	@scripts/install-deps.sh

configure: deps
	@if [ ! -f $(BUILD_DIR)/build.ninja ]; then \
	  cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE); \
	fi

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	@if [ -x $(BUILD_DIR)/bin/Halvane ]; then \
	  $(BUILD_DIR)/bin/Halvane $(ARGS); \
	else \
	  echo "The Halvane application is not built yet: built what exists in $(BUILD_DIR)."; \
	fi

test: build
	cd $(BUILD_DIR) && $(XVFB) ctest --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD_DIR)
