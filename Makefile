# make test   installs missing Debian packages, builds, runs every test
# make run    installs, builds the tool alone, converts the bundled example in a
#             scratch directory and checks with GNAT that the result compiles
# make test-sanitize   the same tests under AddressSanitizer and UndefinedBehaviorSanitizer
JOBS ?= $(shell nproc)

.PHONY: deps build build-sanitize test test-sanitize run

deps:
	./scripts/install-deps.sh

build: deps
	cmake -S . -B build
	cmake --build build -j $(JOBS)

build-sanitize: deps
	cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DPRAVIK_SANITIZE=ON
	cmake --build build-sanitize -j $(JOBS)

test: build
	cd build && ctest --output-on-failure -j $(JOBS)

test-sanitize: build-sanitize
	cd build-sanitize && ctest --output-on-failure -j $(JOBS)

# The script installs what is missing and builds the tool alone, quietly.
run:
	@JOBS=$(JOBS) ./scripts/run-example.sh
