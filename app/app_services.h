#pragma once
// The App entry's start-up: the shell's process services for the running program (the app
// binding, the diagnostics, the shared backend client, the configuration keys, the service
// locator entries, the usage and screen tracking, the device information, the remote switches,
// the warm links) in the order of the start-up body (app_startup.h), then the themed root view.
#include <map>
#include <string>

class QWidget;

namespace grv {

class DateTime;
class Engine;
class ServiceLocator;
struct StartupSteps;

// Returns at once the window's root container, empty until the start-up body has run: the first
// frame shows nothing. The body runs on the loop, once per process, and puts the root view over
// the app's router into the container as its last step. `engine` (may be null in tests) gives
// the channel to the program's window. A backend client set before (setSupabaseClient: a test's
// embedded backend in memory) is kept; else it is made from the configuration. When the asset
// folder is missing, starts nothing, logs why at error level and returns a view that says so.
// The program calls it once: the container of a later call stays empty.
QWidget* buildAppRoot(Engine* engine);

// The real steps of the start-up body, for `container` (the root view goes into it; nothing is
// shown when it is gone by then). Runs the synchronous first steps (binding, diagnostics) once.
StartupSteps appStartupSteps(Engine* engine, QWidget* container);

// The plant views' part of the configuration: the public site address of plant links (from
// `config`, the configuration file's values; the environment winning) and the pollination icon
// chooser of the catalogue.
void startPlantDisplay(const std::map<std::string, std::string>& config);

}  // namespace grv
