#pragma once
// ContentTranslationRemoteDataSource: the server function "translate-content" (translates and
// stores one content) and the table "content_translations" (translations stored before). A
// refusal of the backend is a TranslationRequestException with its reason.
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/3_domain/core/failures/data_exceptions.h"
#include "app/3_domain/entities/content_translation.h"
#include "platform/async/task.h"
#include "platform/json/json_fwd.h"

namespace grv {

class BackendClient;

// The reason of a refusal from the answer's details (its "error" word) and the status.
TranslationErrorReason translationRefusalReason(const Json& details, std::optional<int> status);

class ContentTranslationRemoteDataSource {
 public:
  explicit ContentTranslationRemoteDataSource(std::shared_ptr<BackendClient> client) : client_(std::move(client)) {}
  virtual ~ContentTranslationRemoteDataSource() = default;

  // Throws TranslationRequestException on a refusal, the client's error on anything else.
  virtual Task<ContentTranslation> translate(TranslatableSource source, std::string contentId,
                                             std::string targetLanguage);
  // Content id -> stored translation; an empty id list asks nothing.
  virtual Task<std::map<std::string, ContentTranslation>> fetchStored(std::vector<std::string> contentIds,
                                                                       TranslatableSource source, std::string language);

 private:
  std::shared_ptr<BackendClient> client_;
};

}  // namespace grv
