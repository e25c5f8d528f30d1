#include "app/utils/url_text.h"

#include <QRegularExpression>
#include <QUrl>

namespace grv {

const QRegularExpression& urlPattern() {
  static const QRegularExpression pattern(QStringLiteral(R"((?:https?://|www\.)[^\s<>"]+)"),
                                          QRegularExpression::CaseInsensitiveOption);
  return pattern;
}

QString trimUrlTail(QString text) {
  static const QString trailing = QStringLiteral(".,;:!?\"'\u00BB\u201D");
  while (!text.isEmpty() && trailing.contains(text.back())) text.chop(1);
  while (text.endsWith(')') && text.count('(') < text.count(')')) text.chop(1);
  return text;
}

QString normalizeUrl(const QString& text) {
  if (text.startsWith(QStringLiteral("www."), Qt::CaseInsensitive)) return QStringLiteral("https://") + text;
  return text;
}

QString hostOf(const QString& text) {
  const QUrl url(normalizeUrl(text), QUrl::TolerantMode);
  if (!url.isValid() || url.host().isEmpty()) return text;
  return url.host();
}

}  // namespace grv
