#include "app/3_domain/entities/content_translation.h"

#include "app/3_domain/core/text_util.h"

namespace grv {

std::string_view toCode(TranslatableSource source) {
  switch (source) {
    case TranslatableSource::note: return "note";
    case TranslatableSource::comment: return "comment";
    case TranslatableSource::storyReply: return "story_reply";
  }
  return "note";
}

std::string toString(TranslatableSource source) {
  switch (source) {
    case TranslatableSource::note: return "TranslatableSource.note";
    case TranslatableSource::comment: return "TranslatableSource.comment";
    case TranslatableSource::storyReply: return "TranslatableSource.storyReply";
  }
  return "TranslatableSource.note";
}

std::string toString(TranslationErrorReason reason) {
  switch (reason) {
    case TranslationErrorReason::dailyLimit: return "TranslationErrorReason.dailyLimit";
    case TranslationErrorReason::guest: return "TranslationErrorReason.guest";
    case TranslationErrorReason::notFound: return "TranslationErrorReason.notFound";
    case TranslationErrorReason::offline: return "TranslationErrorReason.offline";
    case TranslationErrorReason::unknown: return "TranslationErrorReason.unknown";
  }
  return "TranslationErrorReason.unknown";
}

std::string toString(ContentTranslationMemoryKind kind) {
  switch (kind) {
    case ContentTranslationMemoryKind::none: return "ContentTranslationMemoryKind.none";
    case ContentTranslationMemoryKind::running: return "ContentTranslationMemoryKind.running";
    case ContentTranslationMemoryKind::done: return "ContentTranslationMemoryKind.done";
  }
  return "ContentTranslationMemoryKind.none";
}

bool offersContentTranslation(std::string_view body, std::string_view appLanguageCode,
                              const std::optional<std::string>& sourceId,
                              const std::optional<std::string>& sourceLanguage,
                              const std::optional<std::string>& title) {
  if (!sourceId || sourceId->empty()) return false;
  if (text::isBlank(title.value_or("")) && text::isBlank(body)) return false;
  const std::string source = text::lower(text::trim(sourceLanguage.value_or("")));
  if (!source.empty()) return source != text::lower(appLanguageCode);
  return true;
}

}  // namespace grv
