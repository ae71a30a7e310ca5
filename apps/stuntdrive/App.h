// App: the program around the engine. Parses the command line, opens the data folder and the
// preference store, builds the engine with the headless backends (or the desktop ones when a
// window can be had), loads the scenes and runs the frame loop until quit or the --frames /
// --seconds limit.
#pragma once

#include <string>
#include <vector>

namespace StuntDrive {

class RunObserver;

// Returns the process exit status: 0 on success, 1 on a failure at run time, 2 on a bad command
// line.
int Main(int argc, char** argv);
// `observer` (optional) is told about the run's start and every frame (a windowed run's passes).
int Run(const std::vector<std::string>& args, RunObserver* observer = nullptr);

// The data folder: --data-dir, else $XDG_DATA_HOME/stuntdrive, else ~/.local/share/stuntdrive.
std::string ResolveDataDir(const std::string& option);

}  // namespace StuntDrive
