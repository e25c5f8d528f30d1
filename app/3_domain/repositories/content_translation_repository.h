#pragma once
// Translations of user content (notes, story replies, comments) into the reader's language.
// One repository serves the whole process: what one view translated or looked up is known to
// every other. Answers go to the completion once, on the loop.
#include <optional>
#include <string>

#include "app/3_domain/core/completion.h"
#include "app/3_domain/entities/content_translation.h"
#include "platform/result/result.h"

namespace grv {

// What the repository knows about one content in one language without asking anybody.
struct ContentTranslationMemory {
  ContentTranslationMemoryKind kind = ContentTranslationMemoryKind::none;
  std::optional<ContentTranslation> translation;  // with `done` only
  bool operator==(const ContentTranslationMemory&) const = default;
};

class ContentTranslationRepository {
 public:
  virtual ~ContentTranslationRepository() = default;
  // Translates the content (a request already running for it is joined, a known translation
  // answered at once); a refusal, a time-out or a network problem is the reason.
  virtual void translate(TranslatableSource source, std::string contentId, std::string targetLanguage,
                         Completion<Result<ContentTranslation, TranslationErrorReason>> done) = 0;
  // The translation stored on the backend, or none; never asks for a new one. Lookups asked for
  // within a short window are answered by one query per source and language.
  virtual void lookupStored(TranslatableSource source, std::string contentId, std::string targetLanguage,
                            Completion<std::optional<ContentTranslation>> done) = 0;
  virtual ContentTranslationMemory recall(TranslatableSource source, const std::string& contentId,
                                          const std::string& targetLanguage) const = 0;
};

}  // namespace grv
