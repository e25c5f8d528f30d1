#include "runner/plugin_registrant.h"

namespace grv {

const std::vector<PlatformPlugin>& platformPlugins() {
  static const std::vector<PlatformPlugin> plugins{
      {"app_icon_badge"},         // badge count on the program's icon
      {"app_links"},              // links of the program's own URL scheme (AppLinksPlugin, made by the window)
      {"system_settings"},        // opening pages of the system settings
      {"audio_playback"},
      {"auto_updater"},           // desktop updates from an appcast feed
      {"connectivity"},           // network connectivity
      {"device_info"},
      {"file_picker"},
      {"file_dialogs"},           // open and save dialogs
      {"image_compression"},
      {"web_view"},               // embedded web view
      {"local_notifications"},
      {"geolocation"},
      {"google_sign_in"},
      {"package_info"},           // version and build number
      {"app_directories"},
      {"pdf_printing"},           // printing and sharing PDF documents
      {"audio_recording"},
      {"share"},                  // sharing files and texts
      {"preferences"},            // key/value preferences
      {"apple_sign_in"},
      {"speech_recognition"},
      {"sqlite_database"},        // the SQLite database channel
      {"sqlite_native_library"},  // takes its registrar only; registers nothing
      {"url_launcher"},           // opening URLs in other programs
  };
  return plugins;
}

void registerPlatformPlugins(PluginRegistry& registry) {
  for (const PlatformPlugin& plugin : platformPlugins()) {
    PluginRegistrar& registrar = registry.registrarForPlugin(std::string(plugin.name));
    if (plugin.registerWith) plugin.registerWith(registrar);
  }
}

}  // namespace grv
