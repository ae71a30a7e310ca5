# Shortcuts over the scripts; scripts/test and scripts/play stay the way to build and play.
.PHONY: all test sanitize bench crash-test fuzz play

all: test

test:
	scripts/test

sanitize:
	scripts/test --sanitize

# Every benchmark, Release, one table of figures and checks against their baselines.
bench:
	scripts/run-bench

# 1,000 SIGKILLs of a game writing its progress (KILLS=n for another count).
crash-test:
	scripts/crash-test $(or $(KILLS),1000)

# Every fuzz target (scene loader, script parser, preference file, material file, level routes,
# journal) for SECONDS each (default 600).
fuzz:
	scripts/run-fuzz scene_loader $(or $(SECONDS),600)
	scripts/run-fuzz script_parser $(or $(SECONDS),600)
	scripts/run-fuzz prefs_file $(or $(SECONDS),600)
	scripts/run-fuzz material_file $(or $(SECONDS),600)
	scripts/run-fuzz level_routes $(or $(SECONDS),600)
	scripts/run-fuzz journal $(or $(SECONDS),600)

play:
	scripts/play
