# The front door. CMake (CMakePresets.json) and Kbuild (scripts/build-module) do the work.

JOBS ?= $(shell nproc)
# The kernel run builds its own modules too.
export JOBS
FUZZ_SECONDS ?= 60

SOURCES = $(shell git ls-files --cached --others --exclude-standard '*.c' '*.cpp' '*.h' '*.inc')

# $(call configure,PRESET), $(call build,PRESET[,TARGET]) and $(call ctest,PRESET)
configure = test -f build/$(1)/build.ninja || cmake --preset $(1)
build = @($(call configure,$(1))) && cmake --build build/$(1) --parallel $(JOBS) $(if $(2),--target $(2))
ctest = ctest --test-dir build/$(1) --parallel $(JOBS) --output-on-failure --no-tests=error

# Each recipe runs its own parallel build, and several share a build folder.
.NOTPARALLEL:
.PHONY: help module run test test-headers test-host test-arm test-kernel test-fuzz fuzz bench \
        format check-format tidy clean

help: ## List the targets
	@awk -F ':.*## ' '/^[a-z-]+:.*## / { printf "make %-13s %s\n", $$1, $$2 }' Makefile
	@echo 'JOBS=n             Run at most n jobs at a time in each build and test run (default: one a processor)'
	@echo 'The first make run or make test installs the Debian packages that are missing, and fetches the ARM kernel'
	@echo 'once: on a fresh machine make run then took 3 min 30 s with JOBS=8. README.md lists what they install.'

module: need-module ## Build build/module/vemo.ko and vemo_platform.ko (KDIR=... for your own kernel)
	$(call build,arm,vemo_driver)
	scripts/build-module -j$(JOBS)

# The emulator boots the fetched kernel, so the modules have to be built for that one.
run test-kernel: override KDIR =
export KDIR

run: need-qemu need-test module ## Load the driver in an emulated kernel, then take two pictures on the chip model
	tests/kernel/run show
	$(call build,host,camera)
	build/host/camera build

test: test-headers test-host test-arm test-kernel test-fuzz ## All of the five below

test-headers: need-test ## Each exported header compiles alone, and together they declare every export
	scripts/check-headers

test-host: need-test ## The tests on this machine, under AddressSanitizer and UBSan
	$(call build,host)
	$(call ctest,host)

test-arm: need-test need-module ## The tests as 32-bit ARM programs, under qemu-arm
	$(call build,arm)
	$(call ctest,arm)

test-kernel: need-qemu module ## vemo.ko in an emulated kernel
	tests/kernel/run check

test-fuzz: need-fuzz ## Each fuzz target, for a fixed number of inputs from a fixed seed
	$(call build,fuzz,fuzz_targets)
	$(call ctest,fuzz)

fuzz: need-fuzz ## Each fuzz target (or ONLY=name) for FUZZ_SECONDS, keeping its corpus
	$(call build,fuzz,fuzz_targets)
	scripts/fuzz $(FUZZ_SECONDS) $(JOBS) $(ONLY)

bench: need-bench ## Instructions, register accesses and allocations of the hot paths (or ONLY=component)
	$(call build,bench,$(if $(ONLY),$(ONLY)_bench,benchmarks))
	@scripts/bench $(ONLY)

format: need-format ## Format the sources
	@clang-format -i $(SOURCES)

check-format: need-format ## Fail if a source is not formatted
	@clang-format --dry-run --Werror $(SOURCES)

tidy: need-tidy need-fuzz ## Run clang-tidy on the driver (or ONLY=component)
	@$(call configure,fuzz)
	run-clang-tidy-19 -quiet -p build/fuzz -j $(JOBS) 'chip_common/$(ONLY)'

clean: ## Remove all that was built
	rm -rf build

need-%:
	@scripts/install-packages $*
