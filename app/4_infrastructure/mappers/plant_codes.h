#pragma once
// Plant codes as the views show them: the climate-zone letters and their slider positions, the
// labels of sun and moisture levels, the pollination icon of a self-fertility code and blossom
// colour, the thumbnail address and size step of a catalogue photo, and who may overwrite a
// catalogue plant. Pure functions; unknown codes, colours, levels and addresses fall back to
// the empty text, "5U", the white icon or nothing.
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace grv {

struct Plant;

// The climate range of a plant as the run of letters "R", "M", "W", "S", "T" (positions 1 to 5).
struct ClimatezoneMapper {
  // The letters from position `from` to `to` (each rounded half away from zero), inclusive;
  // empty when `from` lies above `to`. Positions outside 1..5 add no letter.
  static std::string toClimateString(double from, double to);
  // The lowest and highest position of the letters in the text; (1, 5) for the empty text and
  // (5, 1) for a text without any of the letters.
  static std::pair<double, double> fromString(std::string_view text);
};

// The translated label of a sun level (1..3: "tSUN<n>") or moisture level (1..9: "tMOIST<n>");
// the empty text for any other level.
std::string textLabelSun(int level);
std::string textLabelMoist(int level);

// A known self-fertility code as given (trimmed): the coloured "1SF", "2PSF", "3SS", "4MF" or the
// grey "5S", "5U", "7U"; anything else is "5U".
std::string normalizeFertilizationCode(std::string_view code);

// The pollination icon: "assets/images/pollination<code><colour>.png" for a coloured code and
// the plant's first blossom colour (folded to plain letters, aliases such as "purple" mapped),
// the white icon when the code has no icon of that colour; "...<code>grau.png" for a grey code.
std::string pollinationAssetPath(std::string_view code, const std::optional<std::string>& blossomColor);

// Thumbnail widths of catalogue photos, smallest first.
inline constexpr int kPlantThumbWidths[] = {400, 800};

// The public thumbnail address of `size` pixels for a photo in the catalogue's photo store
// (".../storage/v1/object/{sign|public}/plant-images/<id>/<image_kind or varieties/slug>/<file>"
// with a jpg, jpeg, png or webp file, any letter case); the signing query is dropped. Nothing for
// any other address.
std::optional<std::string> plantThumbUrl(std::string_view url, int size);

// The thumbnail width for a picture decoded at that size: the first of 400, 800 that is at least
// 1.25 times the larger side; nothing when the larger side is above 640 (the full photo is
// needed) or no side is positive. A missing side counts 0.
std::optional<int> plantThumbSizeFor(std::optional<int> width, std::optional<int> height);

// An administrator may overwrite any catalogue plant; others only plants whose read permission
// (trimmed, with case) is "AI", "USER", "USER+AI" or "EDIT".
bool canUserOverwritePlant(const Plant& plant, bool isAdmin);

// `text` with every `from` replaced by `to`, left to right (made anew, not replaced in place).
std::string replacedAll(std::string_view text, std::string_view from, std::string_view to);

}  // namespace grv
