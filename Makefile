# Quire: `make run` builds and starts the program on a demo cabinet; `make test` runs every
# test, once in a normal build and once under AddressSanitizer and UndefinedBehaviorSanitizer.
# The builds are the configure presets of CMakePresets.json (default, asan, bench, fuzz,
# package); BUILD and ASAN move the first two elsewhere.
JOBS    ?= $(shell nproc)
BUILD   ?= build
ASAN    ?= build-asan
CMAKE_FLAGS ?=
PREFIX  ?= /usr/local
DESTDIR ?=

.PHONY: all deps configure run test test-fast test-asan bench fuzz fuzz-long demo demo-reset install package clean

all: deps
	cmake --preset default -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

deps:
	@bash tools/install-deps.sh

# The demo drive is made once and kept between runs; demo-reset makes a fresh one.
demo: all
	@if [ -d $(BUILD)/demo/drive ]; then echo "Keeping the demo drive $(BUILD)/demo/drive (make demo-reset for a fresh one)"; \
	  else bash tools/make-demo.sh $(BUILD); fi

demo-reset: all
	bash tools/make-demo.sh $(BUILD)

run: demo
	bash tools/run-demo.sh $(BUILD)

test: test-fast test-asan

test-fast: all
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 600

test-asan: deps
	cmake --preset asan -B $(ASAN) $(CMAKE_FLAGS)
	cmake --build $(ASAN) -j $(JOBS)
	cd $(ASAN) && ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS) --timeout 900

bench: deps
	cmake --preset bench $(CMAKE_FLAGS)
	cmake --build --preset bench -j $(JOBS)
	for b in build-bench/bench/bench_*; do if [ -f "$$b" ] && [ -x "$$b" ]; then "$$b"; fi; done

# Every fuzz target in turn to 10^7 executions (FUZZ_RUNS), over FUZZ_CORES workers (default
# JOBS); tools/fuzz.sh names the other settings.
FUZZ_CORES ?= $(JOBS)
fuzz: deps
	JOBS=$(JOBS) FUZZ_CORES=$(FUZZ_CORES) bash tools/fuzz.sh

fuzz-long: fuzz

# make install [PREFIX=/usr/local] [DESTDIR=/staging]
install: all
	DESTDIR=$(DESTDIR) cmake --install $(BUILD) --prefix $(PREFIX)

# The Debian package quire_VERSION_ARCH.deb, here: sudo apt install ./quire_*.deb
package: deps
	cmake --preset package $(CMAKE_FLAGS)
	cmake --build --preset package -j $(JOBS)
	cpack --preset package -B $(CURDIR)/build-package/packages
	cp build-package/packages/quire_*.deb .

clean:
	rm -rf $(BUILD) $(ASAN) build-bench build-fuzz build-package
