#pragma once
// TranslatableContent: a piece of user content (a comment, a garden story, a story reply) that may
// be written in another language than the viewer's. The caller's builder draws the title and the
// body; this view calls it with the texts as written or as translated and, when a translation is
// offered, adds a link line under it: "Translate", a spinner while translating, "Translated from
// <language>" with "Show original", or "Show translation". A translation stored before is shown
// without a tap. Refusals are shown once as a message and leave the link ready to try again.
#include <QIcon>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/2_application/content_translation/content_translation_cubit.h"
#include "platform/async/stream.h"

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace grv {

// The name of a language for the "translated from" line ("de" "Deutsch", ...); none outside the table.
std::optional<QString> translationLanguageName(const std::optional<std::string>& code);

class TranslatableContent : public QWidget {
 public:
  using Builder = std::function<QWidget*(const QString& title, const QString& body)>;

  // `cubit`: none takes a new ContentTranslationCubit from the service locator when a translation
  // is offered. The view owns it and closes it when it goes.
  TranslatableContent(TranslatableSource source, std::optional<std::string> sourceId, std::optional<std::string> contentLanguage,
                      std::optional<std::string> title, std::string body, Builder builder, QWidget* parent = nullptr,
                      std::shared_ptr<ContentTranslationCubit> cubit = nullptr);
  ~TranslatableContent() override;

  bool offersTranslation() const { return offers_; }
  // The builder's view now shown.
  QWidget* content() const { return content_; }
  // The link line; null without an offer, hidden once the content is found in the viewer's language.
  QWidget* linkLine() const { return linkLine_; }

 private:
  void render(const ContentTranslationState& state);
  void react(const ContentTranslationState& previous, const ContentTranslationState& state);
  void showMessage(const QString& text);
  void translate();

  TranslatableSource source_;
  std::string sourceId_;
  std::optional<std::string> title_;
  std::string body_;
  Builder builder_;
  std::string viewerLanguage_;
  bool offers_ = false;
  std::shared_ptr<ContentTranslationCubit> cubit_;
  ContentTranslationState last_;
  QVBoxLayout* layout_ = nullptr;
  QWidget* content_ = nullptr;
  QString shownTitle_;
  QString shownBody_;
  QWidget* linkLine_ = nullptr;
  QLabel* status_ = nullptr;
  QPushButton* link_ = nullptr;
  QIcon translateIcon_;
  Subscription sub_;
};

}  // namespace grv
