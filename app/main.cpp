// Entry of libApp.so (filled in by the engine work).
extern "C" int grovanthel_app_placeholder() { return 0; }
