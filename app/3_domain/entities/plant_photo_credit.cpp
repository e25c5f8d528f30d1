#include "app/3_domain/entities/plant_photo_credit.h"

#include <cmath>
#include <regex>

#include "app/3_domain/entities/plant_readers.h"
#include "app/3_domain/core/text_util.h"

namespace grv {

using namespace plant_read;

ParseResult<PlantPhotoCredit> PlantPhotoCredit::fromJson(const Json& row) {
  if (!row.is_object()) return fail(ParseFailure::notAMap(row));
  PlantPhotoCredit c;
  const Json* id = field(row, "plant_id");
  if (!id) return fail(ParseFailure::missing("plant_id", "number"));
  if (!id->is_number()) return fail(wrongKind("plant_id", "number", *id));
  // Integers are taken as they are; reals and integers too large for 64 bits go through the range check.
  const bool exact = id->is_number_integer() &&
                     !(id->is_number_unsigned() && id->get<std::uint64_t>() > std::uint64_t{INT64_MAX});
  auto plantId = exact ? std::optional(id->get<std::int64_t>()) : truncateToInt64(id->get<double>());
  if (!plantId) return fail(wrongKind("plant_id", "finite number", *id));
  c.plantId = *plantId;
  for (auto [key, dst] : {std::pair{"image_category", &c.imageCategory}, std::pair{"filename", &c.filename},
                          std::pair{"license", &c.license}}) {
    const Json* v = field(row, key);
    if (!v) return fail(ParseFailure::missing(key, "text"));
    if (!v->is_string()) return fail(wrongKind(key, "text", *v));
    *dst = v->get<std::string>();
  }
  GRV_READ(c.licenseUrl, r8(row, "license_url"));
  GRV_READ(c.author, r8(row, "author"));
  std::optional<std::string> text;
  GRV_READ(text, r8(row, "source_url"));
  c.sourceUrl = text.value_or("");
  GRV_READ(text, r8(row, "provider"));
  c.provider = text.value_or("");
  GRV_READ(text, r8(row, "title"));  // checked, not kept
  std::optional<bool> attribution;
  {
    const Json* v = field(row, "attribution_required");
    if (v && !v->is_boolean()) return fail(wrongKind("attribution_required", "boolean", *v));
    if (v) attribution = v->get<bool>();
  }
  c.attributionRequired = attribution.value_or(true);
  return c;
}

std::string PlantPhotoCredit::storagePath() const {
  return std::to_string(plantId) + "/" + imageCategory + "/" + filename;
}

namespace {
}  // namespace

std::string PlantPhotoCredit::licenseShort() const {
  static const std::regex version(R"([-\s]?\d+(\.\d+)?$)");
  std::string s = std::regex_replace(license, version, "", std::regex_constants::format_first_only);
  if (auto dash = s.find('-'); dash != std::string::npos) s[dash] = ' ';
  return text::trim(s);
}

std::string PlantPhotoCredit::attributionLine() const {
  std::vector<std::string> parts;
  if (author && !text::trim(*author).empty()) parts.push_back(text::trim(*author));
  std::string lic = license;
  for (char& c : lic)
    if (c == '-') c = ' ';
  if (auto cc = lic.find("CC "); cc != std::string::npos) lic.replace(cc, 3, "CC-");
  parts.push_back(lic);
  if (provider == "wikimedia") parts.push_back("Wikimedia Commons");
  else if (provider == "inaturalist") parts.push_back("iNaturalist");
  else if (provider.empty()) parts.push_back("?");
  else parts.push_back(provider);
  std::string line = "📷 ";
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i) line += " · ";
    line += parts[i];
  }
  return line;
}

}  // namespace grv
