#include "app/1_presentation/core/widgets/expandable_rich_text.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <array>

#include "app/1_presentation/core/widgets/open_user_content_link.h"
#include "app/1_presentation/core/widgets/text_link_style.h"
#include "app/utils/url_text.h"
#include "platform/async/task.h"
#include "platform/i18n/translations.h"
#include "platform/ui/semantics.h"
#include "platform/ui/theme.h"

namespace grv {

namespace {

// The plant-part words of the user's language as one pattern (none when no word has a text);
// the first word in this order wins where several match at one place.
QRegularExpression keywordPattern() {
  static const std::array<const char*, 11> keys = {"tFRUIT", "tSEED", "tLEAVES", "tBARK",   "tSAP", "tBUD",
                                                   "tSHOOTS", "tPOD", "tROOT",   "tFLOWER", "tWOOD"};
  QStringList words;
  for (const char* key : keys) {
    const QString word = qtr(key);
    if (!word.isEmpty()) words << QRegularExpression::escape(word);
  }
  if (words.isEmpty()) return {};
  return QRegularExpression(words.join('|'), QRegularExpression::CaseInsensitiveOption);
}

void appendKeywordRuns(std::vector<RichTextRun>& runs, const QString& text, const QRegularExpression& keywords) {
  if (text.isEmpty()) return;
  if (keywords.pattern().isEmpty()) {
    runs.push_back({text, RichTextRun::Kind::plain});
    return;
  }
  qsizetype at = 0;
  auto matches = keywords.globalMatch(text);
  while (matches.hasNext()) {
    const auto match = matches.next();
    if (match.capturedLength() == 0) continue;
    if (match.capturedStart() > at) runs.push_back({text.mid(at, match.capturedStart() - at), RichTextRun::Kind::plain});
    runs.push_back({match.captured(0), RichTextRun::Kind::keyword});
    at = match.capturedEnd();
  }
  if (at < text.size()) runs.push_back({text.mid(at), RichTextRun::Kind::plain});
}

}  // namespace

qsizetype collapsedCut(const QString& text, int collapsedLength, bool collapsible) {
  if (!collapsible) return text.size();
  const qsizetype limit = std::max(0, collapsedLength);
  const qsizetype blank = text.indexOf(QStringLiteral("\n\n"));
  qsizetype cut = blank >= 0 && blank <= limit ? blank : limit;
  if (cut >= text.size()) return text.size();
  auto matches = urlPattern().globalMatch(text);
  while (matches.hasNext()) {
    const auto match = matches.next();
    if (match.capturedStart() < cut && match.capturedEnd() > cut) {
      cut = match.capturedEnd();
      break;
    }
  }
  return cut;
}

std::vector<RichTextRun> highlightKeywords(const QString& text) {
  const QRegularExpression keywords = keywordPattern();
  std::vector<RichTextRun> runs;
  qsizetype at = 0;
  auto matches = urlPattern().globalMatch(text);
  while (matches.hasNext()) {
    const auto match = matches.next();
    appendKeywordRuns(runs, text.mid(at, match.capturedStart() - at), keywords);
    const QString found = match.captured(0);
    const QString link = trimUrlTail(found);
    if (!link.isEmpty()) runs.push_back({link, RichTextRun::Kind::link});
    if (link.size() < found.size()) runs.push_back({found.mid(link.size()), RichTextRun::Kind::plain});
    at = match.capturedEnd();
  }
  appendKeywordRuns(runs, text.mid(at), keywords);
  return runs;
}

ExpandableRichText::ExpandableRichText(QString text, QWidget* parent)
    : ExpandableRichText(std::move(text), {}, parent) {}

ExpandableRichText::ExpandableRichText(QString text, ExpandableRichTextOptions options, QWidget* parent)
    : QWidget(parent), text_(std::move(text)), options_(options) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(2);
  label_ = new QLabel(this);
  label_->setObjectName("expandableText.text");
  label_->setWordWrap(true);
  label_->setTextFormat(Qt::RichText);
  label_->setOpenExternalLinks(false);
  Qt::TextInteractionFlags flags = Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard;
  if (options_.selectable) flags |= Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard;
  label_->setTextInteractionFlags(flags);
  column->addWidget(label_);
  QObject::connect(label_, &QLabel::linkActivated, this, [this](const QString& href) {
    bool ok = false;
    const auto index = href.toULongLong(&ok);
    if (ok) openLink(static_cast<std::size_t>(index));
  });
  toggle_ = new QPushButton(this);
  ui::setSemanticsId(toggle_, "expandableText.toggle");
  toggle_->setFlat(true);
  toggle_->setCursor(Qt::PointingHandCursor);
  column->addWidget(toggle_, 0, Qt::AlignRight);
  QObject::connect(toggle_, &QPushButton::clicked, this, [this] { setExpanded(!expanded_); });
  rebuild();
}

void ExpandableRichText::setText(QString text) {
  text_ = std::move(text);
  rebuild();
}

void ExpandableRichText::setExpanded(bool expanded) {
  expanded_ = expanded;
  rebuild();
}

void ExpandableRichText::rebuild() {
  const auto& theme = ui::currentTheme();
  if (text_.isEmpty()) {
    shown_.clear();
    links_.clear();
    label_->clear();
    label_->hide();
    toggle_->hide();
    return;
  }
  const qsizetype cut = collapsedCut(text_, options_.collapsedLength, options_.collapsible);
  const bool cutShort = cut < text_.size();
  shown_ = expanded_ || !cutShort ? text_ : text_.left(cut) + QStringLiteral("...");

  const auto& body = theme.text[ui::TextRole::bodyMedium];
  TextLinkStyle base;
  base.size = options_.fontSize;
  base.weight = body.weight;
  base.color = body.color.isValid() ? body.color : theme.colors.onSurface;
  TextLinkStyle keyword = base;
  keyword.weight = 700;
  TextLinkStyle link = base;
  link.color = theme.colors.primary;
  link.underline = true;
  link.weight = 600;

  // One index per distinct link text, kept while the texts are the same.
  std::map<QString, std::size_t> indexOf;
  links_.clear();
  QString html = QStringLiteral("<span style=\"white-space:pre-wrap; %1\">").arg(base.css());
  for (const RichTextRun& run : highlightKeywords(shown_)) {
    switch (run.kind) {
      case RichTextRun::Kind::plain:
        html += richTextEscaped(run.text);
        break;
      case RichTextRun::Kind::keyword:
        html += QStringLiteral("<span style=\"%1\">%2</span>").arg(keyword.css(), richTextEscaped(run.text));
        break;
      case RichTextRun::Kind::link: {
        auto [it, added] = indexOf.try_emplace(run.text, links_.size());
        if (added) links_.push_back(run.text);
        html += QStringLiteral("<a href=\"%1\" style=\"%2\">%3</a>").arg(it->second).arg(link.css(),
                                                                                       richTextEscaped(run.text));
        break;
      }
    }
  }
  html += QStringLiteral("</span>");
  label_->setText(html);
  label_->show();

  toggle_->setVisible(cutShort);
  toggle_->setText(qtr(expanded_ ? "tSHOW_LESS" : "tSHOW_MORE"));
  const auto& small = theme.text[ui::TextRole::bodySmall];
  toggle_->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; padding: 2px 0;"
                                        " font-size: %1px; color: %2; text-decoration: underline; }")
                             .arg(small.size)
                             .arg(theme.colors.onSurface.name()));
}

void ExpandableRichText::openLink(std::size_t index) {
  if (index >= links_.size()) return;
  QPointer<ExpandableRichText> self = this;
  spawnFn([self, link = links_[index]]() -> Task<void> {
    if (!self) co_return;
    co_await openUserContentLink(self, link);
  });
}

}  // namespace grv
