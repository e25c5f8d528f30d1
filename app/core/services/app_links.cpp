#include "app/core/services/app_links.h"

#include <QUrl>
#include <QUrlQuery>
#include <vector>

#include "app/core/supabase_client.h"
#include "platform/backend/backend_client.h"
#include "platform/channel/method_channel.h"
#include "platform/log/logger.h"

namespace grv {

namespace {

QUrl appLinkUrl(std::string_view text) { return QUrl(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))); }

// The query, then the fragment read as a query ("+" is a blank); the query wins.
std::map<std::string, std::string> appLinkParams(const QUrl& url) {
  std::map<std::string, std::string> out;
  for (const QString& part : {url.query(QUrl::FullyEncoded), url.fragment(QUrl::FullyEncoded)}) {
    QString text = part;
    const QUrlQuery query(text.replace('+', "%20"));
    for (const auto& [key, value] : query.queryItems(QUrl::FullyDecoded)) out.emplace(key.toStdString(), value.toStdString());
  }
  return out;
}

}  // namespace

std::optional<AppLink> parseAppLink(std::string_view text) {
  const QUrl url = appLinkUrl(text);
  if (!url.isValid()) return std::nullopt;
  const QString scheme = url.scheme().toLower();
  if (scheme != kAppUrlScheme && scheme != kAppUrlSchemeIo) return std::nullopt;
  // "grovanthel://auth-callback" names it as the host, "grovanthel:/auth-callback" as the path
  QString where = (url.host() + url.path()).toLower();
  while (where.startsWith('/')) where.remove(0, 1);
  while (where.endsWith('/')) where.chop(1);
  AppLink link;
  if (where == kAuthCallbackLinkPath) link.kind = AppLinkKind::authCallback;
  else if (where == kResetPasswordLinkPath) link.kind = AppLinkKind::resetPassword;
  else return std::nullopt;
  link.url = std::string(text);
  link.params = appLinkParams(url);
  return link;
}

std::map<std::string, std::string> appLinkQuery(std::string_view url) { return appLinkParams(appLinkUrl(url)); }

std::string appLinkForLog(std::string_view text) {
  const QUrl url = appLinkUrl(text);
  if (!url.isValid() || url.scheme().isEmpty()) return "(not a link)";
  return url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo).toString().left(200).toStdString();
}

std::string appLinkAddress(std::string_view path, bool ioForm) {
  return std::string(ioForm ? kAppUrlSchemeIo : kAppUrlScheme) + "://" + std::string(path);
}

struct AppLinks::Shared {
  BackendClient* client = nullptr;
  StreamController<AppLink> published{true};
  StreamController<std::string> received{true};
  std::vector<AppLink> waiting;  // published while nobody listened
  std::optional<AppLink> latestAuthCallback;
  std::string lastUrl;
  bool attached = false;
  std::vector<std::string> startLinks;  // as the program's plug-in handed them over
  Completer<bool> startTaken;  // the start links are published (or there are none)

  void publish(AppLink link) {
    if (published.hasListener()) published.add(link);
    else waiting.push_back(std::move(link));
  }
};

namespace {

using AppLinksShared = std::shared_ptr<AppLinks::Shared>;

Task<void> handleAppLink(AppLinksShared s, std::string url) {
  std::optional<AppLink> link = parseAppLink(url);
  if (!link) {
    logger().info("App link left to the pages: " + appLinkForLog(url));
    co_return;
  }
  if (url == s->lastUrl) co_return;  // the same link again (a double click) while or after it worked
  s->lastUrl = url;
  logger().info("App link received: " + appLinkForLog(url));
  if (link->kind == AppLinkKind::authCallback) {
    try {
      co_await s->client->auth().getSessionFromUrl(url);
      link->sessionTaken = true;
    } catch (const BackendException& e) {
      link->exchangeError = e.message();
    } catch (const std::exception& e) {
      link->exchangeError = e.what();
    }
    if (link->exchangeError) {
      logger().warning("The sign-in link could not be completed", *link->exchangeError);
      if (s->lastUrl == url) s->lastUrl.clear();  // the person may try the same link again
    }
    s->latestAuthCallback = link;
  }
  s->publish(std::move(*link));
}

}  // namespace

AppLinks::AppLinks(BackendClient& client) : s_(std::make_shared<Shared>()) {
  s_->client = &client;
  std::weak_ptr<Shared> weak = s_;
  s_->published.setOnListen([weak] {
    auto s = weak.lock();
    if (!s) return;
    auto waiting = std::move(s->waiting);
    s->waiting.clear();
    for (auto& link : waiting) s->published.add(link);
  });
}

AppLinks::~AppLinks() = default;

void AppLinks::attach(BinaryMessenger& messenger) {
  std::weak_ptr<Shared> weak = s_;
  s_->attached = true;
  MethodChannel(kAppLinksPluginEventsChannel, messenger).setMethodCallHandler([weak](const MethodCall& call, MethodResult result) {
    auto s = weak.lock();
    const std::string* url = call.arguments.asString();
    if (!s || call.method != "onLink" || !url) {
      result.notImplemented();
      return;
    }
    s->received.add(*url);
    spawn(handleAppLink(s, *url));
    result.success();
  });
  spawnFn([weak, channel = MethodChannel(kAppLinksPluginChannel, messenger), taken = s_->startTaken]() -> Task<void> {
    // Whichever way this ends, the start links have been taken.
    struct Settle {
      Completer<bool> taken;
      ~Settle() { taken.complete(true); }
    };
    const Settle settle{taken};
    ChannelValue earlier;
    try {
      earlier = co_await channel.invokeMethod("listen");
    } catch (const MissingPluginException&) {
      co_return;  // no program around the App
    } catch (const std::exception& e) {
      logger().error("The program's links cannot be taken", std::string(e.what()));
      co_return;
    }
    const ChannelList* list = earlier.asList();
    if (!list) co_return;
    for (const ChannelValue& value : *list) {
      auto s = weak.lock();
      if (!s) co_return;
      if (const std::string* url = value.asString()) {
        s->startLinks.push_back(*url);
        co_await handleAppLink(s, *url);
      }
    }
  });
}

Task<void> AppLinks::handle(std::string url) { return handleAppLink(s_, std::move(url)); }

Task<void> AppLinks::startLinksTaken() const {
  auto s = s_;
  if (!s->attached) co_return;
  (void)co_await s->startTaken.future();
}

Task<std::optional<std::string>> AppLinks::initialLink() const {
  auto s = s_;
  if (s->attached) (void)co_await s->startTaken.future();
  if (s->startLinks.empty() || s->startLinks.front().empty()) co_return std::nullopt;
  co_return s->startLinks.front();
}

Stream<AppLink> AppLinks::links() const { return s_->published.stream(); }

Stream<std::string> AppLinks::received() const { return s_->received.stream(); }

std::optional<AppLink> AppLinks::latestAuthCallback() const { return s_->latestAuthCallback; }

namespace {
std::shared_ptr<AppLinks>& appLinksSlot() {
  static std::shared_ptr<AppLinks> links;
  return links;
}
}  // namespace

std::shared_ptr<AppLinks> appLinks() {
  auto& links = appLinksSlot();
  if (!links) links = std::make_shared<AppLinks>(supabase());
  return links;
}

void setAppLinks(std::shared_ptr<AppLinks> links) { appLinksSlot() = std::move(links); }

}  // namespace grv
