#include "app/1_presentation/core/widgets/linkified_text.h"

#include <QLabel>
#include <QRegularExpression>
#include <QUrl>
#include <QVBoxLayout>
#include <exception>

#include "app/1_presentation/core/widgets/open_url_safe.h"
#include "app/1_presentation/routes/deeplink_service.h"
#include "app/1_presentation/routes/router_provider.h"
#include "app/utils/redacted_link.h"
#include "platform/log/logger.h"
#include "platform/ui/theme.h"

namespace grv {

namespace {

// Compiled once per process, on first use: web addresses, e-mail addresses, phone-like runs and
// bare domains, tried in this order at each position.
const QRegularExpression& linkifyPattern() {
  static const QRegularExpression pattern(
      QStringLiteral(R"(((https?:\/\/|www\.)[^\s<]+|[\w.+-]+@[\w-]+\.[\w.-]+|\+?\d[\d\s\/().-]{6,}\d|)"
                     R"([a-zA-Z0-9-]+(\.[a-zA-Z0-9-]+)+(\/[^\s<]*)?))"),
      QRegularExpression::CaseInsensitiveOption);
  return pattern;
}

QString withoutTrailingPunctuation(QString text) {
  static const QString trailing = QStringLiteral(".,;:!?)]");
  while (!text.isEmpty() && trailing.contains(text.back())) text.chop(1);
  return text;
}

bool isPhoneLike(const QString& text) {
  if (text.isEmpty()) return false;
  int digits = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c == '+' && i == 0) continue;
    if (c >= '0' && c <= '9') {
      ++digits;
      continue;
    }
    if (c.isSpace() || c == '/' || c == '(' || c == ')' || c == '.' || c == '-') continue;
    return false;
  }
  return digits > 6 && digits < 16;
}

TextLinkStyle themeBodyStyle() {
  const auto& theme = ui::currentTheme();
  const auto& body = theme.text[ui::TextRole::bodyMedium];
  TextLinkStyle style;
  style.size = body.size;
  style.weight = body.weight;
  style.color = body.color.isValid() ? body.color : theme.colors.onSurface;
  return style;
}

}  // namespace

LinkKind classifyLink(const QString& match, bool detectPhones) {
  const QString t = match.trimmed();
  if (t.startsWith(QStringLiteral("http://"), Qt::CaseInsensitive) ||
      t.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive))
    return LinkKind::url;
  if (t.startsWith(QStringLiteral("www."), Qt::CaseInsensitive)) return LinkKind::url;
  if (t.contains('@') && !t.contains('/')) return LinkKind::email;
  if (isPhoneLike(t)) return detectPhones ? LinkKind::phone : LinkKind::plain;
  if (t.contains('.')) return LinkKind::url;
  return LinkKind::plain;
}

std::optional<QString> linkAddress(const QString& match, LinkKind kind) {
  const QString t = match.trimmed();
  switch (kind) {
    case LinkKind::url: {
      QString rest = withoutTrailingPunctuation(t);
      if (rest.isEmpty()) return std::nullopt;
      if (!rest.startsWith(QStringLiteral("http://"), Qt::CaseInsensitive) &&
          !rest.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive))
        rest.prepend(QStringLiteral("https://"));
      if (!QUrl(rest, QUrl::TolerantMode).isValid()) return std::nullopt;
      return rest;
    }
    case LinkKind::email: {
      const QString rest = withoutTrailingPunctuation(t);
      if (rest.isEmpty()) return std::nullopt;
      return QStringLiteral("mailto:") + rest;
    }
    case LinkKind::phone: {
      QString digits;
      for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t[i];
        if ((c >= '0' && c <= '9') || (c == '+' && i == 0)) digits += c;
      }
      if (digits.isEmpty()) return std::nullopt;
      return QStringLiteral("tel:") + digits;
    }
    case LinkKind::plain:
      break;
  }
  return std::nullopt;
}

std::vector<LinkPiece> linkifyPieces(const QString& text, bool detectPhones) {
  std::vector<LinkPiece> pieces;
  qsizetype plainStart = 0;
  auto matches = linkifyPattern().globalMatch(text);
  while (matches.hasNext()) {
    const auto match = matches.next();
    const QString found = match.captured(0);
    const LinkKind kind = classifyLink(found, detectPhones);
    if (kind == LinkKind::plain) continue;
    if (match.capturedStart() > plainStart)
      pieces.push_back({text.mid(plainStart, match.capturedStart() - plainStart), LinkKind::plain, std::nullopt});
    pieces.push_back({found, kind, linkAddress(found, kind)});
    plainStart = match.capturedEnd();
  }
  if (plainStart < text.size()) pieces.push_back({text.mid(plainStart), LinkKind::plain, std::nullopt});
  return pieces;
}

LinkifiedText::LinkifiedText(QString text, QWidget* parent) : LinkifiedText(std::move(text), {}, parent) {}

LinkifiedText::LinkifiedText(QString text, LinkifiedTextOptions options, QWidget* parent)
    : QWidget(parent), text_(std::move(text)), options_(std::move(options)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  label_ = new QLabel(this);
  label_->setObjectName("linkified.text");
  label_->setWordWrap(true);
  label_->setTextFormat(Qt::RichText);
  label_->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  label_->setOpenExternalLinks(false);
  label_->setAlignment(options_.alignment | Qt::AlignTop);
  layout->addWidget(label_);
  QObject::connect(label_, &QLabel::linkActivated, this, [this](const QString& href) {
    bool ok = false;
    const auto index = href.toULongLong(&ok);
    if (ok) openPiece(static_cast<std::size_t>(index));
  });
  rebuild();
}

void LinkifiedText::setText(QString text) {
  text_ = std::move(text);
  rebuild();
}

void LinkifiedText::rebuild() {
  // The previous drawing's links go with it: a link refers to its piece by index.
  pieces_ = linkifyPieces(text_, options_.detectPhones);
  const TextLinkStyle base = options_.style.value_or(themeBodyStyle());
  TextLinkStyle link = options_.linkStyle.value_or([&] {
    TextLinkStyle s = base;
    s.color = ui::currentTheme().colors.primary;
    s.underline = true;
    return s;
  }());
  QString html = QStringLiteral("<span style=\"white-space:pre-wrap; %1\">").arg(base.css());
  for (std::size_t i = 0; i < pieces_.size(); ++i) {
    const auto& piece = pieces_[i];
    if (piece.kind == LinkKind::plain) {
      html += richTextEscaped(piece.text);
    } else {
      html += QStringLiteral("<a href=\"%1\" style=\"%2\">%3</a>").arg(i).arg(link.css(), richTextEscaped(piece.text));
    }
  }
  html += QStringLiteral("</span>");
  label_->setText(html);
}

void LinkifiedText::openPiece(std::size_t index) {
  if (index >= pieces_.size()) return;
  const LinkPiece piece = pieces_[index];
  if (piece.kind == LinkKind::plain || !piece.address) return;
  const QString address = *piece.address;
  if (piece.kind == LinkKind::url) {
    try {
      DeeplinkService links(options_.router ? *options_.router : appRouter(), Stream<std::string>());
      const std::string link = address.toStdString();
      if (links.isOwnDeepLink(link)) {
        logger().debug("[LINKIFY] Internal deep link → routing in-app: " + redactedLink(link));
        links.handleUri(link);
        return;
      }
    } catch (const std::exception& error) {
      logger().debug(std::string("[LINKIFY] Internal routing failed, falling back: ") + error.what());
    }
  }
  try {
    if (!openUrlExternally(QUrl(address, QUrl::TolerantMode)))
      logger().debug("[LINKIFY] Could not open \"" + redactedLink(piece.text.toStdString()) +
                    "\": the desktop did not open it");
  } catch (const std::exception& error) {
    logger().debug("[LINKIFY] Could not open \"" + redactedLink(piece.text.toStdString()) + "\": " + error.what());
  }
}

}  // namespace grv
