# The two commands: `make run` (the game) and `make test` (every test).
.PHONY: run test build-release build-test tsan bench clean devserver package web run-web

JOBS ?= $(shell nproc 2>/dev/null || echo 2)
RELEASE_DIR := build/release
TEST_DIR := build/test
TSAN_DIR := build/tsan

run: build-release
	@scripts/run.sh $(RELEASE_DIR)/app/zentari $(ARGS)

# The game in a browser: the web build and devserver, which serves it under /play.
run-web: web
	@scripts/web/run.sh

test: build-test web
	@cd $(TEST_DIR) && ctest --output-on-failure -j $(JOBS)
	@$(MAKE) --no-print-directory tsan

# The threaded suites (HTTP and Socket.IO clients, helper process, hand-over queues, stores) under
# ThreadSanitizer, in a build of their own.
tsan:
	@scripts/install-deps.sh
	@cmake -S . -B $(TSAN_DIR) -DCMAKE_BUILD_TYPE=Debug -DZENTARI_WERROR=ON -DZENTARI_TSAN=ON -DZENTARI_BENCH=OFF >/dev/null
	@cmake --build $(TSAN_DIR) -j $(JOBS) --target test_platform_core test_platform_http test_platform_socketio \
		test_platform_device test_platform_store
	@cd $(TSAN_DIR) && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$(CURDIR)/tests/tsan.supp" ctest --output-on-failure -j $(JOBS) -L threads

build-release:
	@scripts/install-deps.sh
	@cmake -S . -B $(RELEASE_DIR) -DCMAKE_BUILD_TYPE=Release -DZENTARI_TESTS=OFF >/dev/null
	@cmake --build $(RELEASE_DIR) -j $(JOBS)

build-test:
	@scripts/install-deps.sh
	@cmake -S . -B $(TEST_DIR) -DCMAKE_BUILD_TYPE=Debug -DZENTARI_WERROR=ON -DZENTARI_SANITIZE=ON -DZENTARI_BENCH=OFF >/dev/null
	@cmake --build $(TEST_DIR) -j $(JOBS)

bench:
	@scripts/install-deps.sh
	@cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DZENTARI_TESTS=OFF -DZENTARI_BENCH=ON >/dev/null
	@cmake --build build/bench -j $(JOBS)
	@scripts/bench.sh build/bench

# A Debian package of the game (build/release/zentari_<version>_<arch>.deb), the desktop's update.
# With ZENTARI_UPDATE_KEY naming a signing key kept outside the repository, each package also gets
# its .sig for the self-update (tools/sign-update.sh).
package: build-release
	@cd $(RELEASE_DIR) && cpack -G DEB >/dev/null && ls -1 $(CURDIR)/$(RELEASE_DIR)/*.deb
	@if [ -n "$$ZENTARI_UPDATE_KEY" ]; then for deb in $(CURDIR)/$(RELEASE_DIR)/*.deb; do \
	  tools/sign-update.sh "$$deb" "$$ZENTARI_UPDATE_KEY" >/dev/null && echo "$$deb.sig"; done; fi

clean:
	rm -rf build

# The local servers alone, in the foreground (the one-time codes appear in its log).
devserver:
	@scripts/install-deps.sh
	@node devserver/server.js

# The game for a phone's browser (build/web): emscripten and the libraries built for it (cached
# in build/web-deps), then the game as WebAssembly. See docs/WEB.md.
web:
	@scripts/install-deps.sh
	@JOBS=$(JOBS) scripts/web/build.sh
