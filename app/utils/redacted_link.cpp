#include "app/utils/redacted_link.h"

#include <QStringList>
#include <QUrl>
#include <array>

namespace grv {

namespace {

constexpr std::array<const char*, 4> kSecretLinkParams{"access_token", "token", "code", "email"};
constexpr const char* kRedactedLinkValue = "<redacted>";

bool isSecretLinkParam(const QString& encodedName) {
  const QString name = QUrl::fromPercentEncoding(encodedName.toUtf8()).trimmed().toLower();
  for (const char* secret : kSecretLinkParams)
    if (name == QLatin1String(secret)) return true;
  return false;
}

// "a=1&code=2" -> "a=1&code=<redacted>". A part before a "?" (a fragment such as "/reset?code=2")
// is kept as it is; so is every pair whose name is not a secret one.
QString redactLinkPairs(const QString& text) {
  const qsizetype question = text.indexOf('?');
  const QString head = question < 0 ? QString() : text.left(question + 1);
  QStringList pairs = text.mid(head.size()).split('&');
  for (QString& pair : pairs) {
    const qsizetype equals = pair.indexOf('=');
    const QString name = equals < 0 ? pair : pair.left(equals);
    if (isSecretLinkParam(name)) pair = name + "=" + kRedactedLinkValue;
  }
  return head + pairs.join('&');
}

}  // namespace

std::string redactedLink(std::string_view link) {
  QUrl url(QString::fromUtf8(link.data(), static_cast<qsizetype>(link.size())));
  if (!url.isValid()) return "(unreadable link)";
  url.setUserInfo(QString());
  if (url.scheme().compare("mailto", Qt::CaseInsensitive) == 0) return "mailto:" + std::string(kRedactedLinkValue);
  QString out = url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment).toString(QUrl::FullyEncoded);
  if (url.hasQuery()) out += "?" + redactLinkPairs(url.query(QUrl::FullyEncoded));
  if (url.hasFragment()) out += "#" + redactLinkPairs(url.fragment(QUrl::FullyEncoded));
  return out.toStdString();
}

}  // namespace grv
