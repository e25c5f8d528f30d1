#pragma once
// Where the application's assets (translations, fonts, config) live. Tests find them in the
// source tree (GROVANTHEL_SOURCE_DIR), the program next to itself (bin/assets). The current
// folder is never searched: files that happen to lie there (a ".env" among them) must not
// change what the program does.
#include <filesystem>
#include <string>

#include "platform/result/result.h"

namespace grv {

// The asset folder: the one set with setAssetRoot, else $GROVANTHEL_ASSET_DIR, else
// $GROVANTHEL_SOURCE_DIR/assets, else "assets" beside the program. The first of these that is
// given decides; the error says which folder is missing, or where it was looked for.
Result<std::filesystem::path, std::string> assetRoot();
// Overrides the asset folder for the process (an empty path restores the search above).
void setAssetRoot(std::filesystem::path root);

}  // namespace grv
