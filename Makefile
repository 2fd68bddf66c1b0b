# The two commands of the README: `make run` and `make test`. `make` builds.
BUILD_DIR ?= build
BUILD_TYPE ?= Debug
ARGS ?=
JOBS ?= $(shell nproc)
# -noreset: an X server resets when its last client leaves, and a test connecting during that
# reset fails; with tests starting and ending in parallel that happens at random.
XVFB := xvfb-run -a -s "-screen 0 1600x1200x24 -noreset"

.PHONY: all deps configure build run test asan clean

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

# The whole tree built with AddressSanitizer and UndefinedBehaviorSanitizer in its own folder,
# and the whole suite run there. Any sanitizer report fails: the test whose process reports
# stops with an error, and reports from the programs tests start (written beside the suite's
# output, as the test may expect those programs to fail) fail the run. Leak checking is off
# unless asked for (LEAKS=1); CTEST_ARGS narrows the run (CTEST_ARGS="-R Scene").
ASAN_DIR ?= build-asan
LEAKS ?= 0
CTEST_ARGS ?=
ASAN_REPORTS = $(abspath $(ASAN_DIR))/Testing/SanitizerReports
SANITIZER_ENV := \
  ASAN_OPTIONS=detect_leaks=$(LEAKS):halt_on_error=1:log_path=$(ASAN_REPORTS)/report:log_exe_name=1 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:log_path=$(ASAN_REPORTS)/report:log_exe_name=1

asan: deps
	@if [ ! -f $(ASAN_DIR)/build.ninja ]; then \
	  cmake -S . -B $(ASAN_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DHALVANE_SANITIZE=ON; \
	fi
	cmake --build $(ASAN_DIR) -j $(JOBS)
	@rm -rf $(ASAN_REPORTS) && mkdir -p $(ASAN_REPORTS)
	@cd $(ASAN_DIR) && $(SANITIZER_ENV) $(XVFB) ctest --output-on-failure -j $(JOBS) $(CTEST_ARGS); \
	  status=$$?; \
	  reports=$$(grep -l '^SUMMARY: ' $(ASAN_REPORTS)/* 2>/dev/null); \
	  for report in $$reports; do echo "== $$report"; cat "$$report"; done; \
	  if [ -n "$$reports" ]; then echo "Sanitizer reports: $$(echo $$reports | wc -w)"; exit 1; fi; \
	  exit $$status

clean:
	rm -rf $(BUILD_DIR)
