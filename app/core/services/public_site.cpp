#include "app/core/services/public_site.h"

#include <QFile>
#include <QUrl>

#include "platform/backend/backend_config.h"
#include "platform/log/logger.h"

namespace grv {

namespace {

std::string& publicSiteAddressStore() {
  static std::string address;
  return address;
}

// The address without trailing "/", or nothing when it is not an http(s) address with a host.
std::optional<std::string> usablePublicSiteAddress(std::string text) {
  while (!text.empty() && (text.back() == '/' || text.back() == ' ')) text.pop_back();
  while (!text.empty() && text.front() == ' ') text.erase(text.begin());
  if (text.empty()) return std::nullopt;
  const QUrl url(QString::fromStdString(text), QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  if (!url.isValid() || (scheme != "http" && scheme != "https") || url.host().isEmpty() || url.hasQuery() ||
      url.hasFragment()) {
    logger().warning(std::string("The public site address (") + PublicSite::kKey +
                     ") is not an http or https address and is ignored: " + text);
    return std::nullopt;
  }
  return text;
}

}  // namespace

void PublicSite::load(const std::map<std::string, std::string>& config) {
  std::string value;
  if (const QByteArray env = qgetenv(kKey); !env.isEmpty()) {
    value = env.toStdString();
  } else if (auto it = config.find(kKey); it != config.end()) {
    value = it->second;
  }
  publicSiteAddressStore() = usablePublicSiteAddress(std::move(value)).value_or("");
}

void PublicSite::loadFile(const std::optional<std::string>& path) {
  std::map<std::string, std::string> config;
  if (path) {
    QFile file(QString::fromStdString(*path));
    if (file.open(QIODevice::ReadOnly)) {
      const QByteArray text = file.readAll();
      config = parseDotEnv(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
    }
  }
  load(config);
}

void PublicSite::unload() { publicSiteAddressStore().clear(); }

std::string PublicSite::address() { return publicSiteAddressStore(); }

}  // namespace grv
