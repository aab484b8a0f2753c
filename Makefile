# Quenvor: `make build` builds into build/, `make test` installs what is missing, builds and
# runs every test twice (plain, then with AddressSanitizer and UndefinedBehaviorSanitizer;
# the unit tests a third time built by clang, and clang-tidy),
# `make run` builds and starts only the monitor, `make demo` shows it at work on a simulated
# laptop, `make package` makes the Debian package build/quenvor_VERSION_ARCH.deb.

JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# The project's own builds treat warnings as errors; a packager may pass CMAKE_FLAGS to
# build otherwise.
CMAKE_FLAGS ?= -DQUENVOR_WERROR=ON

.PHONY: deps build build-sanitize build-clang test test-plain test-sanitize test-clang tidy run install package demo bench format format-check layer-check fuzz clean

deps:
	@scripts/install-deps.sh

CONFIGURE = cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)

build: deps
	$(CONFIGURE)
	cmake --build build -j $(JOBS)

build-sanitize: deps
	cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUENVOR_SANITIZE=ON $(CMAKE_FLAGS)
	cmake --build build-sanitize -j $(JOBS)

# Each run ends with the number of skipped tests and their reasons.
test-plain: build
	@status=0; ctest --test-dir build --output-on-failure -j $(JOBS) \
		--output-junit $(CURDIR)/build/ctest-junit.xml || status=$$?; \
		scripts/skip-summary.py build/ctest-junit.xml; exit $$status

test-sanitize: build-sanitize
	@status=0; ctest --test-dir build-sanitize --output-on-failure -j $(JOBS) \
		--output-junit $(CURDIR)/build-sanitize/ctest-junit.xml || status=$$?; \
		scripts/skip-summary.py build-sanitize/ctest-junit.xml; exit $$status

# Everything built by clang too (warnings as errors), and the unit tests that need no
# display run from that build; clang-tidy reads its compile database.
build-clang: deps
	CC=clang CXX=clang++ cmake -S . -B build-clang -G Ninja -DCMAKE_BUILD_TYPE=Debug \
		-DQUENVOR_BENCH=OFF $(CMAKE_FLAGS)
	cmake --build build-clang -j $(JOBS)

test-clang: build-clang
	build-clang/tests/quenvor_tests --gtest_brief=1
	build-clang/tests/quenvor_syscall_tests --gtest_brief=1
	build-clang/tests/quenvor_history_tests --gtest_brief=1

tidy: build-clang
	scripts/check-tidy.sh build-clang $(JOBS)

test: format-check layer-check test-plain test-clang tidy test-sanitize fuzz

# build/ is configured only when it has not been yet: from then on ninja re-runs cmake by
# itself when a CMakeLists.txt or a file they read changes, so that a built tree starts at
# once. (`make build` configures every time, so that it finds packages installed since.)
CONFIGURE_ONCE = @[ -f build/build.ninja ] || $(CONFIGURE)

# Builds the monitor and its status reader (the panel's Battery Report runs it), with only
# the packages they need, and starts the monitor on the current display with settings and
# log of its own in build/run (the user's own stay untouched).
run:
	@scripts/install-deps.sh --program
	$(CONFIGURE_ONCE)
	cmake --build build -j $(JOBS) --target quenvor quenvor-status
	XDG_CONFIG_HOME=$(CURDIR)/build/run/config XDG_STATE_HOME=$(CURDIR)/build/run/state build/quenvor

# Installs the programs and the charge-limit helper's system files under PREFIX (DESTDIR
# too). The bus, polkit, udev and systemd look for those files under /usr, the default;
# installed into the running system, udev and systemd are told to read them again.
PREFIX ?= /usr
PROGRAMS = quenvor quenvor-status quenvor-charge-helper quenvor-manpages quenvor-changelog
install:
	@scripts/install-deps.sh --program
	$(CONFIGURE_ONCE)
	cmake --build build -j $(JOBS) --target $(PROGRAMS)
	cmake --install build --prefix $(PREFIX)
	@if [ -z "$(DESTDIR)" ] && [ "$$(id -u)" -eq 0 ]; then \
		udevadm control --reload 2> /dev/null || true; \
		systemctl daemon-reload 2> /dev/null || true; \
	fi

# The Debian package, from the install rules: build/quenvor_VERSION_ARCH.deb.
package:
	@scripts/install-deps.sh --package
	$(CONFIGURE)
	cmake --build build -j $(JOBS) --target $(PROGRAMS)
	cd build && cpack -G DEB

# The monitor at work on a simulated laptop; saves build/demo.png. With the program's
# packages and Xvfb only, and without building the tests.
demo:
	@scripts/install-deps.sh --demo
	$(CONFIGURE_ONCE)
	cmake --build build -j $(JOBS) --target quenvor quenvor-status quenvor-screengrab
	scripts/demo.sh

# The libFuzzer targets (clang), each run for FUZZ_SECONDS.
FUZZ_SECONDS ?= 30
fuzz: deps
	scripts/fuzz.sh $(FUZZ_SECONDS)

bench: build
	build/quenvor-bench
	scripts/bench-windows.sh

format-check: deps
	scripts/check-format.sh

layer-check:
	scripts/check-layers.sh

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf build build-sanitize build-clang
