// Entry of libApp.so: the engine calls it once and shows the widget it returns.
#include "app/app_services.h"
#include "platform/engine/app_entry.h"

extern "C" QWidget* grovanthel_app_entry(grv::Engine* engine) { return grv::buildAppRoot(engine); }
