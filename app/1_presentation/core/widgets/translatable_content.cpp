#include "app/1_presentation/core/widgets/translatable_content.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <map>

#include "app/1_presentation/core/widgets/friendly_error.h"
#include "platform/di/service_locator.h"
#include "platform/i18n/translations.h"
#include "platform/log/logger.h"
#include "platform/ui/overlay_host.h"
#include "platform/ui/semantics.h"
#include "platform/ui/theme.h"

namespace grv {

namespace {
// The translate symbol: a Latin and a CJK letter side by side, 15 pixels, in the primary colour.
QIcon translateIcon(const QColor& color) {
  QPixmap pixmap(30, 30);
  pixmap.setDevicePixelRatio(2);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(color);
  QFont font;
  font.setPixelSize(9);
  font.setBold(true);
  painter.setFont(font);
  painter.drawText(QRectF(0, 0, 9, 10), Qt::AlignCenter, QString::fromUtf8("\u6587"));
  painter.drawText(QRectF(6, 5, 9, 10), Qt::AlignCenter, "A");
  painter.end();
  return QIcon(pixmap);
}

std::string lowerAscii(std::string text) {
  for (auto& c : text) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return text;
}
}  // namespace

std::optional<QString> translationLanguageName(const std::optional<std::string>& code) {
  static const std::map<std::string, QString> names = {
      {"de", "Deutsch"},   {"en", "English"}, {"es", "Español"}, {"fr", "Français"}, {"it", "Italiano"},
      {"nl", "Nederlands"}, {"pl", "Polski"}, {"pt", "Português"}, {"da", "Dansk"},  {"sv", "Svenska"},
      {"tr", "Türkçe"},    {"ru", "Русский"}, {"ja", "日本語"},     {"ko", "한국어"}};
  if (!code) return std::nullopt;
  const auto it = names.find(lowerAscii(*code));
  if (it == names.end()) return std::nullopt;
  return it->second;
}

TranslatableContent::TranslatableContent(TranslatableSource source, std::optional<std::string> sourceId,
                                         std::optional<std::string> contentLanguage, std::optional<std::string> title,
                                         std::string body, Builder builder, QWidget* parent,
                                         std::shared_ptr<ContentTranslationCubit> cubit)
    : QWidget(parent),
      source_(source),
      sourceId_(sourceId.value_or("")),
      title_(std::move(title)),
      body_(std::move(body)),
      builder_(std::move(builder)),
      viewerLanguage_(translations().language()) {
  layout_ = new QVBoxLayout(this);
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setSpacing(2);
  offers_ = offersContentTranslation(body_, viewerLanguage_, sourceId, contentLanguage, title_);
  const QString originalTitle = QString::fromStdString(title_.value_or(""));
  const QString originalBody = QString::fromStdString(body_);
  if (!offers_) {
    content_ = builder_(originalTitle, originalBody);
    if (content_) layout_->addWidget(content_);
    return;
  }
  cubit_ = cubit ? std::move(cubit) : sl().get<ContentTranslationCubit>();

  linkLine_ = new QWidget(this);
  auto* line = new QHBoxLayout(linkLine_);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(8);
  status_ = new QLabel(linkLine_);
  status_->setProperty("textRole", "labelSmall");
  ui::setSemanticsId(status_, "translate.status", false);
  link_ = new QPushButton(linkLine_);
  link_->setFlat(true);
  link_->setCursor(Qt::PointingHandCursor);
  const QColor primary = ui::currentTheme().colors.primary.isValid() ? ui::currentTheme().colors.primary : palette().color(QPalette::Link);
  link_->setStyleSheet("QPushButton { padding: 6px 2px; font-weight: 600; border-radius: 8px; text-align: left; color: " +
                       primary.name() + "; }");
  link_->setIconSize(QSize(15, 15));
  translateIcon_ = translateIcon(primary);
  line->addWidget(status_);
  line->addWidget(link_);
  line->addStretch(1);
  layout_->addWidget(linkLine_);

  QPointer<TranslatableContent> self(this);
  QObject::connect(link_, &QPushButton::clicked, this, [self] {
    if (self) self->translate();
  });
  last_ = cubit_->state();
  render(last_);
  sub_ = cubit_->stream().listen([self](const ContentTranslationState& state) {
    if (!self) return;
    const ContentTranslationState previous = self->last_;
    self->last_ = state;
    self->render(state);
    self->react(previous, state);
  });
  auto holder = cubit_;
  const TranslatableSource kind = source_;
  std::string id = sourceId_;
  std::string language = viewerLanguage_;
  spawnFn([holder, kind, id, language]() -> Task<void> { co_await holder->resume(kind, id, language); });
}

TranslatableContent::~TranslatableContent() {
  sub_.cancel();
  if (cubit_) cubit_->close();
}

void TranslatableContent::translate() {
  if (!cubit_) return;
  if (last_.status == ContentTranslationStatus::translated && !last_.showOriginal && last_.translation) {
    cubit_->showOriginal();
    return;
  }
  auto holder = cubit_;
  const TranslatableSource kind = source_;
  std::string id = sourceId_;
  std::string language = viewerLanguage_;
  spawnFn([holder, kind, id, language]() -> Task<void> { co_await holder->translate(kind, id, language); });
}

void TranslatableContent::render(const ContentTranslationState& state) {
  const bool translated = state.status == ContentTranslationStatus::translated && !state.showOriginal && state.translation;
  QString title = QString::fromStdString(title_.value_or(""));
  QString body = QString::fromStdString(body_);
  if (translated) {
    const QString translatedTitle = QString::fromStdString(state.translation->title.value_or("")).trimmed();
    if (!translatedTitle.isEmpty()) title = QString::fromStdString(*state.translation->title);
    if (!state.translation->body.empty()) body = QString::fromStdString(state.translation->body);
  }
  if (!content_ || title != shownTitle_ || body != shownBody_) {
    QWidget* next = builder_(title, body);
    if (content_) {
      layout_->removeWidget(content_);
      content_->deleteLater();
    }
    content_ = next;
    if (content_) layout_->insertWidget(0, content_);
    shownTitle_ = title;
    shownBody_ = body;
  }
  linkLine_->setVisible(state.status != ContentTranslationStatus::sameLanguage);
  switch (state.status) {
    case ContentTranslationStatus::loading:
      status_->setText(qtr("tTRANSLATING"));
      status_->show();
      link_->hide();
      break;
    case ContentTranslationStatus::translated:
      if (state.showOriginal || !state.translation) {
        status_->hide();
        link_->setText(qtr("tSHOW_TRANSLATION"));
        link_->setIcon(translateIcon_);
        ui::setSemanticsId(link_, "translate.showTranslation");
      } else {
        const auto name = translationLanguageName(state.translation->sourceLanguage);
        status_->setText(name ? qtr("tTRANSLATED_FROM", {{"language", name->toStdString()}})
                              : qtr("tTRANSLATED"));
        status_->show();
        link_->setText(qtr("tSHOW_ORIGINAL"));
        link_->setIcon(QIcon());
        ui::setSemanticsId(link_, "translate.showOriginal");
      }
      link_->show();
      break;
    default:
      status_->hide();
      link_->setText(qtr("tTRANSLATE"));
      link_->setIcon(translateIcon_);
      ui::setSemanticsId(link_, "translate.link");
      link_->show();
      break;
  }
}

void TranslatableContent::showMessage(const QString& text) {
  if (auto* host = ui::OverlayHost::of(this)) host->showSnackbar(text);
}

void TranslatableContent::react(const ContentTranslationState& previous, const ContentTranslationState& state) {
  const bool turnedSame = state.status == ContentTranslationStatus::sameLanguage &&
                          previous.status != ContentTranslationStatus::sameLanguage;
  const bool newError = state.error && state.error != previous.error;
  if (!turnedSame && !newError) return;
  if (state.status == ContentTranslationStatus::sameLanguage) {
    if (turnedSame) showMessage(qtr("tTRANSLATE_SAME_LANGUAGE"));
    if (!newError) return;
  }
  const TranslationErrorReason reason = *state.error;
  cubit_->clearError();
  switch (reason) {
    case TranslationErrorReason::dailyLimit:
      showMessage(qtr("tTRANSLATE_LIMIT"));
      break;
    case TranslationErrorReason::guest:
      // A guest is asked to register for translations.
      showMessage(qtr("tTRANSLATE_GUEST"));
      break;
    case TranslationErrorReason::notFound:
      showMessage(qtr("tTRANSLATE_NOT_FOUND"));
      break;
    case TranslationErrorReason::offline:
      showMessage(qtr("tFEATURE_NEEDS_INTERNET"));
      break;
    case TranslationErrorReason::unknown:
      FriendlyError::show(this, qtr("tTRANSLATE_FAILED"));
      break;
  }
}

}  // namespace grv
