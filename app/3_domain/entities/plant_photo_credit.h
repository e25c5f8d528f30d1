#pragma once
// PlantPhotoCredit: the licence record of one plant photo. The photo lies in the storage bucket
// "plant-images" under "<plant id>/<image category>/<file name>".
//
// Credits have no value equality: a plant compares its card credit as the same credit object.
#include <cstdint>
#include <optional>
#include <string>

#include "app/3_domain/core/parse_failure.h"
#include "platform/json/json_fwd.h"

namespace grv {

struct PlantPhotoCredit {
  std::int64_t plantId = 0;
  std::string imageCategory;
  std::string filename;
  std::string license;
  std::optional<std::string> licenseUrl;
  std::optional<std::string> author;
  std::string sourceUrl;
  std::string provider;
  bool attributionRequired = true;

  static ParseResult<PlantPhotoCredit> fromJson(const Json& row);

  // "plant-images" path of the photo.
  std::string storagePath() const;
  // The licence without its trailing version, first "-" as a blank: "CC-BY-SA-4.0" -> "CC BY-SA".
  std::string licenseShort() const;
  // "📷 author · licence · provider"
  std::string attributionLine() const;
};

}  // namespace grv
