#pragma once
// Slugs and public web links of plants and varieties: "<site>/plants/<plant slug>" and
// "<site>/plants/<plant slug>/<variety slug>". The site address is the setting PUBLIC_SITE_URL
// (PublicSite); without it the links are the site-relative paths, which the app's router reads
// too.
#include <string>
#include <string_view>

namespace grv {

struct PlantDeepLink {
  // Accented Latin letters folded to plain ones, lower case, every run of other characters than
  // a-z and 0-9 turned into one "_", no "_" at either end; may be empty.
  // "Malus domestica 'Boskoop'" -> "malus_domestica_boskoop".
  static std::string slugify(std::string_view name);
  // "ß" becomes "ss", more letters folded (Central European ones), "-" as separator; an empty
  // result becomes "variety". "Weißer Klarapfel" -> "weisser-klarapfel".
  static std::string varietySlugify(std::string_view name);
  // The public link of a plant, by its Latin name.
  static std::string urlFor(std::string_view latinName);
  // The public link of a variety: the plant's link, "/" and the variety slug as given.
  static std::string urlForVariety(std::string_view latinName, std::string_view varietySlug);
};

}  // namespace grv
