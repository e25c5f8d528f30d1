#pragma once
// Starts the shell's process services for the running program: the app binding, the shared
// backend client, the configuration keys, the service locator entries, the usage and screen
// tracking, the device information and the remote switches. Then builds the themed root view.
class QWidget;

namespace grv {

class Engine;

// Runs once; `engine` (may be null in tests) gives the channel to the program's window. A backend
// client set before (setSupabaseClient: a test's embedded backend in memory) is kept; else it is
// made from the configuration.
void startShellServices(Engine* engine);
// Starts the services (when not yet done) and returns the root view over the app's router. When
// the assets cannot be found or read, starts nothing, logs why at error level and returns a view
// that says so.
QWidget* buildAppRoot(Engine* engine);

}  // namespace grv
