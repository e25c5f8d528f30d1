#include "app/1_presentation/core/widgets/open_url_safe.h"

#include <QDesktopServices>
#include <QPointer>
#include <QUrl>
#include <exception>

#include "platform/i18n/translations.h"
#include "platform/log/logger.h"
#include "platform/ui/overlay_host.h"

namespace grv {

namespace {
std::function<bool(const QUrl&)>& urlOpener() {
  static std::function<bool(const QUrl&)> opener;
  return opener;
}

void showUrlMessage(const QPointer<QWidget>& context, const char* key) {
  if (!context) return;
  if (auto* host = ui::OverlayHost::of(context)) host->showSnackbar(qtr(key));
}
}  // namespace

void setUrlOpenerForTesting(std::function<bool(const QUrl&)> opener) { urlOpener() = std::move(opener); }

bool openUrlExternally(const QUrl& url) { return urlOpener() ? urlOpener()(url) : QDesktopServices::openUrl(url); }

bool canOpenUrl(const QString& url) {
  const QUrl parsed(url, QUrl::StrictMode);
  return parsed.isValid() && !parsed.scheme().isEmpty();
}

void openUrlSafe(QWidget* context, const QString& url) {
  QPointer<QWidget> guard = context;
  try {
    if (!canOpenUrl(url)) {
      logger().debug("[DEBUG] Invalid URL: " + url.toStdString());
      showUrlMessage(guard, "invalid_url");
      return;
    }
    const QUrl parsed(url, QUrl::StrictMode);
    const bool opened = openUrlExternally(parsed);
    if (!opened) {
      logger().debug("[DEBUG] Failed to launch URL: " + url.toStdString());
      showUrlMessage(guard, "could_not_open_link");
    }
  } catch (const std::exception& error) {
    logger().debug(std::string("[DEBUG] Exception while opening URL: ") + error.what());
    showUrlMessage(guard, "error_opening_link");
  }
}

}  // namespace grv
