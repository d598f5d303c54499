# velloran: `make run` and `make test` do all the set-up on a fresh Debian machine.
BUILD_DIR := build
ASAN_DIR := build-asan
WINDOWS_DIR := build-windows
JOBS ?= 2

.PHONY: all setup setup-windows build build-asan run install deb check-layers test test-unit test-asan test-fuzz test-valgrind fuzz bench bench-peers windows test-windows windows-zip clean

all: build

setup:
	@bash scripts/setup.sh

$(BUILD_DIR)/build.ninja: CMakeLists.txt | setup
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: setup $(BUILD_DIR)/build.ninja
	cmake --build $(BUILD_DIR) -j $(JOBS)

$(ASAN_DIR)/build.ninja: CMakeLists.txt | setup
	cmake -S . -B $(ASAN_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Sanitize -DVELLORAN_BENCH=OFF

build-asan: setup $(ASAN_DIR)/build.ninja
	cmake --build $(ASAN_DIR) -j $(JOBS)

run: build
	./$(BUILD_DIR)/velloran docs/start.gmi

# make install [PREFIX=/usr/local] [DESTDIR=scratch]: the program, its
# manual page, the guide and the start page.
PREFIX ?= /usr/local
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD_DIR) --prefix $(PREFIX)

# build/velloran_VERSION_ARCH.deb, for apt-get install ./build/velloran_*.deb
deb: build
	cpack --config $(BUILD_DIR)/CPackConfig.cmake -B $(BUILD_DIR)
	rm -rf $(BUILD_DIR)/_CPack_Packages

test-unit: build
	ctest --test-dir $(BUILD_DIR) -j $(JOBS) --output-on-failure

test-asan: build-asan
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir $(ASAN_DIR) -j $(JOBS) --output-on-failure

test-fuzz: setup
	bash scripts/fuzz.sh smoke

# A browsing session under valgrind's memcheck: no error, no definite leak.
test-valgrind: build
	bash scripts/valgrind_session.sh $(BUILD_DIR)/velloran

# Fails, naming the file, on an #include against the folders' layers.
check-layers: setup
	python3 scripts/check_layers.py

# The layer check runs first, being fast; the plain suite last, so that its
# summary closes the output.
test: check-layers test-fuzz test-asan test-valgrind test-unit

# Longer fuzzing runs: make fuzz FUZZ_SECONDS=600
FUZZ_SECONDS ?= 60
fuzz: setup
	bash scripts/fuzz.sh run $(FUZZ_SECONDS)

bench: build
	./$(BUILD_DIR)/velloran_bench

# velloran against lynx, w3m, elinks and links2: docs/performance/
PEER_RUNS ?= 7
bench-peers: build
	bash bench/peers.sh --runs $(PEER_RUNS)

# The Windows console build, cross-built with mingw-w64 and tested under
# wine; make test does not depend on it. The first build cross-compiles
# OpenSSL, libcurl and utf8proc (scripts/deps.sh, cached per machine).
setup-windows:
	@bash scripts/setup.sh windows

$(WINDOWS_DIR)/build.ninja: CMakeLists.txt cmake/mingw-w64.cmake | setup-windows
	cmake -S . -B $(WINDOWS_DIR) -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo

# build-windows/velloran.exe and velloran_tests.exe
windows: setup-windows $(WINDOWS_DIR)/build.ninja
	cmake --build $(WINDOWS_DIR) -j $(JOBS)

# The Linux build is the reference the Windows output is compared with.
test-windows: build windows windows-zip
	bash scripts/test_windows.sh

# build-windows/velloran-VERSION-windows-x86_64.zip: the program, the guide,
# the start page and the licences of what is linked into it.
windows-zip: windows
	cpack --config $(WINDOWS_DIR)/CPackConfig.cmake -B $(WINDOWS_DIR)
	rm -rf $(WINDOWS_DIR)/_CPack_Packages

clean:
	rm -rf $(BUILD_DIR) $(ASAN_DIR) $(WINDOWS_DIR) build-fuzz
