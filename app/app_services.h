#pragma once
// Starts the shell's process services for the running program: the app binding, the shared
// backend client, the configuration keys, the service locator entries, the usage and screen
// tracking, the device information and the remote switches. Then builds the themed root view.
#include <optional>
#include <string>

class QWidget;

namespace grv {

class DateTime;
class Engine;
class ServiceLocator;

// Runs once; `engine` (may be null in tests) gives the channel to the program's window. A backend
// client set before (setSupabaseClient: a test's embedded backend in memory) is kept; else it is
// made from the configuration.
void startShellServices(Engine* engine);
// Starts the services (when not yet done) and returns the root view over the app's router. When
// the assets cannot be found or read, starts nothing, logs why at error level and returns a view
// that says so.
QWidget* buildAppRoot(Engine* engine);

// The plant views' part of the start-up, before the window shows: the public site address of
// plant links (from the configuration file `envFile`, the environment winning), the pollination
// icon chooser of the catalogue, and the app-wide temperature unit from the user preferences
// (which must be open by then; else the device's country decides).
void startPlantDisplay(const std::optional<std::string>& envFile);
// Once `window` has painted its first frame, the one-time removal of the full-size plant
// pictures that earlier versions kept starts, sparing files written since `startedAt`; nothing
// happens when `locator` has no picture cache.
void pruneOldPlantPicturesAfterFirstFrame(QWidget& window, ServiceLocator& locator, const DateTime& startedAt);

}  // namespace grv
