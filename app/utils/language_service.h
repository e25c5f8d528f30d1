#pragma once
// LanguageService: the process-wide current language code ("de", "en", ...), which backend
// queries send as "lang_code" and by which localized names are picked. Only updateLangCode
// writes it; until then it is "en", the fallback language. Used on the event loop.
#include <string>

namespace grv {

class LanguageService {
 public:
  const std::string& langCode() const { return langCode_; }
  // Stores the code; an empty code stores "en".
  void updateLangCode(std::string code);

 private:
  std::string langCode_ = "en";
};

}  // namespace grv
