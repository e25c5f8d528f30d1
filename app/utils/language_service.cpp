#include "app/utils/language_service.h"

#include "platform/log/logger.h"

namespace grv {

void LanguageService::updateLangCode(std::string code) {
  if (code.empty()) {
    logger().info("Language code is empty; using en");
    langCode_ = "en";
    return;
  }
  langCode_ = std::move(code);
  logger().info("Language updated: " + langCode_);
}

}  // namespace grv
