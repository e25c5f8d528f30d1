#pragma once
// The entry of the App library (libApp.so), shared by the engine that calls it and the library
// that defines it. The engine loads the library, looks up kAppEntrySymbol and calls it once on
// the loop's thread; the entry builds the application's root widget and returns it (the engine
// view takes ownership). It may keep the engine pointer: the engine outlives the widget.
#include <QtGlobal>

class QWidget;

namespace grv {
class Engine;
}

extern "C" {
using GrovanthelAppEntry = QWidget* (*)(grv::Engine* engine);
Q_DECL_EXPORT QWidget* grovanthel_app_entry(grv::Engine* engine);
}

namespace grv {
inline constexpr const char* kAppEntrySymbol = "grovanthel_app_entry";
inline constexpr const char* kAppLibraryFileName = "libApp.so";
}  // namespace grv
