# Quenvor: `make build` builds into build/, `make test` installs what is missing, builds and
# runs every test twice (plain, then with AddressSanitizer and UndefinedBehaviorSanitizer),
# `make run` builds and starts only the monitor, `make demo` shows it at work on a simulated
# laptop, `make package` makes the Debian package build/quenvor_VERSION_ARCH.deb.

JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# The project's own builds treat warnings as errors; a packager may pass CMAKE_FLAGS to
# build otherwise.
CMAKE_FLAGS ?= -DQUENVOR_WERROR=ON

.PHONY: deps build build-sanitize test test-plain test-sanitize run package demo bench format format-check layer-check fuzz clean

deps:
	@scripts/install-deps.sh

CONFIGURE = cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)

build: deps
	$(CONFIGURE)
	cmake --build build -j $(JOBS)

build-sanitize: deps
	cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUENVOR_SANITIZE=ON $(CMAKE_FLAGS)
	cmake --build build-sanitize -j $(JOBS)

test-plain: build
	ctest --test-dir build --output-on-failure -j $(JOBS)

test-sanitize: build-sanitize
	ctest --test-dir build-sanitize --output-on-failure -j $(JOBS)

test: format-check layer-check test-plain test-sanitize fuzz

# build/ is configured only when it has not been yet: from then on ninja re-runs cmake by
# itself when a CMakeLists.txt or a file they read changes, so that a built tree starts at
# once. (`make build` configures every time, so that it finds packages installed since.)
CONFIGURE_ONCE = @[ -f build/build.ninja ] || $(CONFIGURE)

# Builds only the monitor, with only the packages it needs, and starts it on the current
# display with settings and log of its own in build/run (the user's own stay untouched).
run:
	@scripts/install-deps.sh --program
	$(CONFIGURE_ONCE)
	cmake --build build -j $(JOBS) --target quenvor
	XDG_CONFIG_HOME=$(CURDIR)/build/run/config XDG_STATE_HOME=$(CURDIR)/build/run/state build/quenvor

# The Debian package, from the install rules: build/quenvor_VERSION_ARCH.deb.
package:
	@scripts/install-deps.sh --package
	$(CONFIGURE)
	cmake --build build -j $(JOBS) --target quenvor quenvor-status quenvor-manpages quenvor-changelog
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
	rm -rf build build-sanitize
