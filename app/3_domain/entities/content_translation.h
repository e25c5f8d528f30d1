#pragma once
// Automatic translation of user texts: the translated text, the sources that can be translated,
// why a translation failed, what is remembered of one text in the session, and the rule that
// decides when a translation is offered.
#include <optional>
#include <string>
#include <string_view>

namespace grv {

struct ContentTranslation {
  std::optional<std::string> title;
  std::string body;
  std::optional<std::string> sourceLanguage;
  bool sameLanguage = false;  // already in the target language: nothing was translated
  bool operator==(const ContentTranslation&) const = default;
};

enum class TranslatableSource { note, comment, storyReply };
// The source-type code that the translation function expects.
std::string_view toCode(TranslatableSource source);
std::string toString(TranslatableSource source);  // "TranslatableSource.note"

enum class TranslationErrorReason { dailyLimit, guest, notFound, offline, unknown };
std::string toString(TranslationErrorReason reason);  // "TranslationErrorReason.dailyLimit"

enum class ContentTranslationMemoryKind { none, running, done };
std::string toString(ContentTranslationMemoryKind kind);

// Whether a text should offer a translation into the app language.
bool offersContentTranslation(std::string_view body, std::string_view appLanguageCode,
                              const std::optional<std::string>& sourceId,
                              const std::optional<std::string>& sourceLanguage,
                              const std::optional<std::string>& title);

}  // namespace grv
