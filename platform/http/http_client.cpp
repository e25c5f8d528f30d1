#include "platform/http/http_client.h"

#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <qcoro/qcoronetworkreply.h>

namespace grv {

std::optional<std::string> HttpResponse::header(std::string_view name) const {
  const QByteArray wanted = QByteArray(name.data(), static_cast<qsizetype>(name.size())).toLower();
  for (const auto& [k, v] : headers)
    if (QByteArray::fromStdString(k).toLower() == wanted) return v;
  return std::nullopt;
}

std::string redactedUrl(const QUrl& url) {
  return url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo).toString().toStdString();
}

// ---- CancelToken ----

struct CancelToken::State {
  bool cancelled = false;
  int nextId = 0;
  std::map<int, std::function<void()>> callbacks;
};

CancelToken::CancelToken() : state_(std::make_shared<State>()) {}

void CancelToken::cancel() const {
  if (state_->cancelled) return;
  state_->cancelled = true;
  auto callbacks = std::move(state_->callbacks);
  state_->callbacks.clear();
  for (auto& [id, fn] : callbacks) fn();
}

bool CancelToken::isCancelled() const { return state_->cancelled; }

int CancelToken::onCancel(std::function<void()> fn) const {
  if (state_->cancelled) {
    fn();
    return -1;
  }
  const int id = state_->nextId++;
  state_->callbacks.emplace(id, std::move(fn));
  return id;
}

void CancelToken::remove(int id) const { state_->callbacks.erase(id); }

// ---- HttpClient ----

HttpClient::HttpClient(Scheduler& scheduler, std::optional<std::string> cacheDir, Duration defaultTimeout)
    : scheduler_(scheduler), defaultTimeout_(defaultTimeout), manager_(std::make_unique<QNetworkAccessManager>()) {
  if (cacheDir) {
    auto* cache = new QNetworkDiskCache(manager_.get());
    cache->setCacheDirectory(QString::fromStdString(*cacheDir));
    manager_->setCache(cache);
  }
}

HttpClient::~HttpClient() = default;

namespace {

std::string failureText(QNetworkReply::NetworkError error, const QUrl& url, const QString& qtText) {
  switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::ProxyConnectionRefusedError:
      return "Connection refused";
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::ProxyNotFoundError:
      return "Failed host lookup: '" + url.host().toStdString() + "'";
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::ProxyConnectionClosedError:
      return "Connection closed before full response was received";
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::BackgroundRequestNotAllowedError:
      return "Network is unreachable";
    case QNetworkReply::SslHandshakeFailedError:
      return "TLS handshake failed: " + qtText.toStdString();
    case QNetworkReply::UnknownNetworkError:
      return "Connection reset: " + qtText.toStdString();
    default:
      return qtText.toStdString();
  }
}

}  // namespace

Task<HttpResponse> HttpClient::send(HttpRequest request, CancelToken cancel) {
  const std::string where = " (" + request.method + " " + redactedUrl(request.url) + ")";
  if (cancel.isCancelled()) throw HttpException(HttpException::Kind::cancelled, "HttpException: Request cancelled" + where);

  QNetworkRequest req(request.url);
  for (const auto& [k, v] : request.headers) req.setRawHeader(QByteArray::fromStdString(k), QByteArray::fromStdString(v));
  const bool cacheable = request.useCache && request.method == "GET" && manager_->cache();
  req.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                   cacheable ? QNetworkRequest::PreferNetwork : QNetworkRequest::AlwaysNetwork);
  req.setAttribute(QNetworkRequest::CacheSaveControlAttribute, cacheable);
  req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);

  QNetworkReply* raw = nullptr;
  const QByteArray verb = QByteArray::fromStdString(request.method);
  if (request.body.isEmpty() && (request.method == "GET" || request.method == "DELETE" || request.method == "HEAD"))
    raw = manager_->sendCustomRequest(req, verb);
  else
    raw = manager_->sendCustomRequest(req, verb, request.body);
  std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> reply(raw, [](QNetworkReply* r) { r->deleteLater(); });

  auto flags = std::make_shared<std::pair<bool, bool>>(false, false);  // timed out, cancelled
  QPointer<QNetworkReply> guard(raw);
  TimerHandle timer = scheduler_.after(request.timeout.value_or(defaultTimeout_), [guard, flags] {
    flags->first = true;
    if (guard) guard->abort();
  });
  const int cancelId = cancel.onCancel([guard, flags] {
    flags->second = true;
    if (guard) guard->abort();
  });

  if (!raw->isFinished()) co_await qCoro(raw).waitForFinished(std::chrono::milliseconds(-1));
  timer.cancel();
  cancel.remove(cancelId);

  const QVariant status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  if (flags->second) throw HttpException(HttpException::Kind::cancelled, "HttpException: Request cancelled" + where);
  if (flags->first) {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(request.timeout.value_or(defaultTimeout_));
    throw HttpException(HttpException::Kind::timeout,
                        "TimeoutException: Connection timed out after " + std::to_string(seconds.count()) + "s" + where);
  }
  if (!status.isValid()) {
    throw HttpException(HttpException::Kind::network,
                        "HttpException: " + failureText(raw->error(), request.url, raw->errorString()) + where);
  }
  HttpResponse response;
  response.status = status.toInt();
  for (const auto& [k, v] : raw->rawHeaderPairs()) response.headers.emplace_back(k.toStdString(), v.toStdString());
  response.body = raw->readAll();
  response.fromCache = raw->attribute(QNetworkRequest::SourceIsFromCacheAttribute).toBool();
  co_return response;
}

}  // namespace grv
