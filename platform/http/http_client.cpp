#include "platform/http/http_client.h"

#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <qcoro/qcoronetworkreply.h>

#include <algorithm>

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

namespace {

constexpr int kMaxRedirects = 10;

bool isCredentialHeader(const std::string& name) {
  const QByteArray n = QByteArray::fromStdString(name).toLower();
  return n == "authorization" || n == "apikey" || n == "cookie" || n == "proxy-authorization";
}

bool carriesCredential(const HttpRequest& r) {
  return std::any_of(r.headers.begin(), r.headers.end(), [](const auto& h) { return isCredentialHeader(h.first); });
}

bool sameOrigin(const QUrl& a, const QUrl& b) {
  return a.scheme() == b.scheme() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 &&
         a.port(a.scheme() == "https" ? 443 : 80) == b.port(b.scheme() == "https" ? 443 : 80);
}

// The errors that mean the transfer itself failed (the connection, not the HTTP status).
bool isTransportError(QNetworkReply::NetworkError e) {
  return e != QNetworkReply::NoError && (static_cast<int>(e) < 200 || e == QNetworkReply::ProtocolFailure);
}

struct Exchange {
  bool timedOut = false;
  bool cancelled = false;
  bool tooLarge = false;
  QPointer<QNetworkReply> current;
};

std::string mebibytesText(qint64 bytes) {
  if (bytes % (qint64{1} << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
  return std::to_string(bytes) + " bytes";
}

// The body read so far of one reply. The reply is drained as data comes and reads at most
// kReadAhead bytes ahead of that, so a body over `limit` stops the transfer with about `limit`
// bytes in memory, whatever the server sends; a Content-Length over the limit stops it at once.
constexpr qint64 kReadAhead = qint64{1} << 20;

std::shared_ptr<QByteArray> limitBody(QNetworkReply* reply, qint64 limit, const std::shared_ptr<Exchange>& exchange) {
  auto body = std::make_shared<QByteArray>();
  reply->setReadBufferSize(kReadAhead);
  auto over = [reply, exchange] {
    exchange->tooLarge = true;
    reply->abort();
  };
  QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, limit, over] {
    const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
    if (announced.isValid() && announced.toLongLong() > limit) over();
  });
  QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, limit, over, body] {
    if (body->size() + reply->bytesAvailable() > limit) {
      over();
      return;
    }
    body->append(reply->readAll());
  });
  return body;
}

}  // namespace

Task<HttpResponse> HttpClient::send(HttpRequest request, CancelToken cancel) {
  const std::string where = " (" + request.method + " " + redactedUrl(request.url) + ")";
  if (cancel.isCancelled()) throw HttpException(HttpException::Kind::cancelled, "HttpException: Request cancelled" + where);

  // One time limit and one cancellation for the request and the redirects it follows.
  auto exchange = std::make_shared<Exchange>();
  struct Watch {
    TimerHandle timer;
    CancelToken cancel;
    int cancelId;
    ~Watch() {
      timer.cancel();
      cancel.remove(cancelId);
    }
  } watch{scheduler_.after(request.timeout.value_or(defaultTimeout_),
                           [exchange] {
                             exchange->timedOut = true;
                             if (exchange->current) exchange->current->abort();
                           }),
          cancel, cancel.onCancel([exchange] {
            exchange->cancelled = true;
            if (exchange->current) exchange->current->abort();
          })};

  HttpRequest hop = request;
  for (int redirects = 0;; ++redirects) {
    QNetworkRequest req(hop.url);
    for (const auto& [k, v] : hop.headers) req.setRawHeader(QByteArray::fromStdString(k), QByteArray::fromStdString(v));
    // A reply fetched with credentials is neither stored nor answered from the cache, so no
    // request ever gets a reply that was meant for another token.
    const bool cacheable = hop.useCache && hop.method == "GET" && manager_->cache() && !carriesCredential(hop);
    req.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                     cacheable ? QNetworkRequest::PreferNetwork : QNetworkRequest::AlwaysNetwork);
    req.setAttribute(QNetworkRequest::CacheSaveControlAttribute, cacheable);
    // Redirects are followed here, so that credentials never travel to another origin.
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);

    QNetworkReply* raw = nullptr;
    const QByteArray verb = QByteArray::fromStdString(hop.method);
    if (hop.method == "GET" && hop.body.isEmpty())
      raw = manager_->get(req);  // only a plain GET is looked up in and stored to the disk cache
    else if (hop.body.isEmpty() && (hop.method == "DELETE" || hop.method == "HEAD"))
      raw = manager_->sendCustomRequest(req, verb);
    else
      raw = manager_->sendCustomRequest(req, verb, hop.body);
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> reply(raw, [](QNetworkReply* r) { r->deleteLater(); });
    exchange->current = raw;
    const auto body = limitBody(raw, request.maxBodyBytes, exchange);

    if (!raw->isFinished()) co_await qCoro(raw).waitForFinished(std::chrono::milliseconds(-1));

    const QVariant status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (exchange->cancelled) throw HttpException(HttpException::Kind::cancelled, "HttpException: Request cancelled" + where);
    if (exchange->timedOut) {
      const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(request.timeout.value_or(defaultTimeout_));
      throw HttpException(HttpException::Kind::timeout,
                          "TimeoutException: Connection timed out after " + std::to_string(seconds.count()) + "s" + where);
    }
    if (!exchange->tooLarge) body->append(raw->readAll());
    if (exchange->tooLarge || body->size() > request.maxBodyBytes) {
      throw HttpException(HttpException::Kind::tooLarge, "HttpException: Response body larger than " +
                                                             mebibytesText(request.maxBodyBytes) + " refused" + where);
    }
    // No status, or a transfer that broke off after the status (a body cut short): no answer.
    if (!status.isValid() || isTransportError(raw->error())) {
      throw HttpException(HttpException::Kind::network,
                          "HttpException: " + failureText(raw->error(), hop.url, raw->errorString()) + where);
    }
    const int code = status.toInt();
    const QVariant location = raw->attribute(QNetworkRequest::RedirectionTargetAttribute);
    if ((code == 301 || code == 302 || code == 303 || code == 307 || code == 308) && location.isValid()) {
      if (redirects >= kMaxRedirects)
        throw HttpException(HttpException::Kind::network, "HttpException: Redirect loop detected" + where);
      const QUrl next = hop.url.resolved(location.toUrl());
      if (next.scheme() != "http" && next.scheme() != "https")
        throw HttpException(HttpException::Kind::network, "HttpException: Redirect to an unsupported address refused" + where);
      if (hop.url.scheme() == "https" && next.scheme() != "https")
        throw HttpException(HttpException::Kind::network, "HttpException: Redirect to an insecure address refused" + where);
      if (!sameOrigin(hop.url, next))
        std::erase_if(hop.headers, [](const auto& h) { return isCredentialHeader(h.first); });
      if (code == 303 || ((code == 301 || code == 302) && hop.method == "POST")) {
        hop.method = "GET";
        hop.body.clear();
        std::erase_if(hop.headers, [](const auto& h) {
          const QByteArray n = QByteArray::fromStdString(h.first).toLower();
          return n == "content-type" || n == "content-length";
        });
      }
      hop.url = next;
      continue;
    }
    HttpResponse response;
    response.status = code;
    for (const auto& [k, v] : raw->rawHeaderPairs()) response.headers.emplace_back(k.toStdString(), v.toStdString());
    response.body = std::move(*body);
    response.fromCache = raw->attribute(QNetworkRequest::SourceIsFromCacheAttribute).toBool();
    co_return response;
  }
}

}  // namespace grv
