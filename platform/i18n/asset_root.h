#pragma once
// Where the application's assets (translations, fonts, config) live. Tests find them in the
// source tree (GROVANTHEL_SOURCE_DIR), the program next to itself (bin/assets).
#include <filesystem>

namespace grv {

// The asset folder: the one set with setAssetRoot, else $GROVANTHEL_ASSET_DIR, else
// $GROVANTHEL_SOURCE_DIR/assets, else "assets" beside the program, else "./assets".
std::filesystem::path assetRoot();
// Overrides the asset folder for the process (an empty path restores the search above).
void setAssetRoot(std::filesystem::path root);

}  // namespace grv
