#pragma once
// Identifying a plant from photos: the pictures go to the backend's identification service for
// the signed-in user; the answer object is handed back unchanged. Offline, nothing is sent.
#include <string>
#include <vector>

#include "app/3_domain/core/completion.h"
#include "app/3_domain/core/failures/plantapi_failure.h"
#include "platform/json/json.h"
#include "platform/result/result.h"

namespace grv {

// One photo: the JPEG bytes and the plant organ it shows ("leaf", "flower", "fruit", ...).
struct PlantPicture {
  std::string jpeg;
  std::string organ;
};

class PlantIdentificationRepository {
 public:
  virtual ~PlantIdentificationRepository() = default;
  // At most the first five pictures are sent. The answer, or UnableToIdentify (offline, no or an
  // unreadable answer, a refusal, any error) or PlantNotRecognized (no species matched).
  virtual void identifyPlant(std::vector<PlantPicture> pictures, Completion<Result<Json, PlantapiFailure>> done) = 0;
};

}  // namespace grv
