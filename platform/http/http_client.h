#pragma once
// HttpClient: HTTP requests on the Qt event loop with an optional on-disk response cache,
// time-outs measured on the scheduler, and cancellation.
//
// send() answers every HTTP status as an HttpResponse (4xx and 5xx included); it throws
// HttpException only when no answer arrived. The exception's text names what happened in
// words that the network-error checks look for:
//   "HttpException: Connection refused (GET http://...)"
//   "HttpException: Failed host lookup: 'example.invalid' (GET ...)"
//   "HttpException: Connection closed before full response was received (GET ...)"
//   "HttpException: Connection reset (GET ...)"
//   "HttpException: Network is unreachable (GET ...)"
//   "TimeoutException: Connection timed out after 20s (GET ...)"
//   "HttpException: Request cancelled (GET ...)"
// The URL in the text never carries a query string (it may hold keys or tokens).
// A reply whose body breaks off (fewer bytes than announced, a connection closed mid-body) is
// no answer either: "HttpException: Connection closed before full response was received".
//
// A reply body longer than the request's maxBodyBytes is no answer either: reading stops as soon
// as the limit is passed (or at once when Content-Length announces more), nothing of it is
// cached, and send() throws HttpException of kind tooLarge:
//   "HttpException: Response body larger than 16 MiB refused (GET ...)"
//
// Redirects (301, 302, 303, 307, 308; at most 10) are followed by send() itself: a redirect to
// another origin (scheme, host or port) drops the credential headers (Authorization, apikey,
// Cookie, Proxy-Authorization), a redirect from https to http is refused, and 303 (or 301/302
// after a POST) continues as a GET without body.
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QUrl>

#include "platform/async/scheduler.h"
#include "platform/async/task.h"

class QNetworkAccessManager;

namespace grv {

// The most bytes of a reply body, by use. Every request has a limit: one that names none gets
// the largest, kBackendBodyLimit.
inline constexpr qint64 kTileBodyLimit = qint64{16} << 20;     // map tiles and terrain tiles
inline constexpr qint64 kPictureBodyLimit = qint64{32} << 20;  // pictures (plant photos, avatars, rasters)
inline constexpr qint64 kBackendBodyLimit = qint64{64} << 20;  // replies of the backend

struct HttpRequest {
  std::string method = "GET";
  QUrl url;
  std::vector<std::pair<std::string, std::string>> headers;  // sent in this order
  QByteArray body;
  std::optional<Duration> timeout;  // none: the client's default
  // GET only: answer from the disk cache when the server allows it. A request that carries
  // credentials (Authorization, apikey, Cookie) never uses the cache, so that no reply fetched
  // with one token is served to a request with another.
  bool useCache = false;
  // The most bytes of the reply's body (of every redirect hop); a longer body fails the request.
  qint64 maxBodyBytes = kBackendBodyLimit;

  HttpRequest& header(std::string name, std::string value) {
    headers.emplace_back(std::move(name), std::move(value));
    return *this;
  }
};

struct HttpResponse {
  int status = 0;
  std::vector<std::pair<std::string, std::string>> headers;
  QByteArray body;
  bool fromCache = false;

  bool ok() const { return status >= 200 && status < 300; }
  // The first header of that name (case-insensitive), or nullopt.
  std::optional<std::string> header(std::string_view name) const;
  std::string text() const { return body.toStdString(); }
};

class HttpException : public std::runtime_error {
 public:
  enum class Kind { network, timeout, cancelled, tooLarge };
  HttpException(Kind kind, const std::string& text) : std::runtime_error(text), kind_(kind) {}
  Kind kind() const { return kind_; }

 private:
  Kind kind_;
};

// Cancels the requests it was given to. Copies share the state; cancel() is safe at any time.
class CancelToken {
 public:
  CancelToken();
  void cancel() const;
  bool isCancelled() const;
  // Registers fn to run on cancel (at once when already cancelled); returns an id for remove().
  int onCancel(std::function<void()> fn) const;
  void remove(int id) const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

class HttpClient {
 public:
  // cacheDir: folder of the response cache (none: no cache). Time-outs run on `scheduler`.
  explicit HttpClient(Scheduler& scheduler = grv::scheduler(), std::optional<std::string> cacheDir = std::nullopt,
                      Duration defaultTimeout = std::chrono::seconds(30));
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  Task<HttpResponse> send(HttpRequest request, CancelToken cancel = CancelToken());

  Scheduler& scheduler() const { return scheduler_; }

 private:
  Scheduler& scheduler_;
  Duration defaultTimeout_;
  std::unique_ptr<QNetworkAccessManager> manager_;
};

// The URL without query and fragment, for messages and logs.
std::string redactedUrl(const QUrl& url);

}  // namespace grv
