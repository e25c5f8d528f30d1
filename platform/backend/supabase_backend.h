#pragma once
// SupabaseBackend: the hosted service over HTTP and WebSocket.
//   tables      /rest/v1/<table>?select=...&<column>=<op>.<value>&or=(...)&order=...&limit=&offset=
//   procedures  POST /rest/v1/rpc/<name>
//   auth        /auth/v1/... (password, anonymous, id-token and PKCE sign-in, refresh, verify, ...)
//   storage     /storage/v1/object/...
//   functions   POST /functions/v1/<name>
//   health      GET /auth/v1/health (no credentials; any status counts as an answer)
//   realtime    WebSocket /realtime/v1/websocket: channel join, heartbeat every 25 s (a silent socket
//               reconnects and joins its channels again), change messages; a new access token
//               goes to the joined channels, a sign-out leaves them (supabase_realtime.cpp)
// Every request carries the public key ("apikey") and a bearer token: the session's access
// token, or the public key without a session. Values in query strings are percent-encoded, and
// quoted inside in.(...) and or=(...) (JSON objects too); filters go out in their rest form
// (query.h). A list of rows with different keys is sent with columns= and missing=default.
// Tokens and keys never appear in errors or logs.
#include <memory>

#include "platform/backend/backend_client.h"
#include "platform/backend/backend_config.h"

class QWebSocket;

namespace grv {

class SupabaseChannel;

class SupabaseBackend final : public BackendClient, private AuthTransport {
 public:
  SupabaseBackend(Scheduler& scheduler, BackendConfig config, AuthOptions auth = {},
                  std::optional<std::string> httpCacheDir = std::nullopt);
  ~SupabaseBackend() override;

  const BackendConfig& config() const { return config_; }
  HttpClient& http() { return *http_; }
  // Builds the request of a table query (method, URL, headers, body) without sending it.
  HttpRequest tableRequest(const QuerySpec& spec, const std::optional<std::string>& accessToken) const;

  // Same address and key; automatic refresh off, no session store, no HTTP cache.
  std::unique_ptr<BackendClient> createShortLivedClient() override;

  Task<QueryResult> runQuery(QuerySpec spec) override;
  Task<Json> runRpc(std::string name, Json params) override;
  Task<FunctionResponse> runFunction(std::string name, Json body) override;
  Task<HttpResponse> runAuthorizedPost(std::string path, QByteArray body) override;
  Task<int> runHealth(Duration timeout) override;
  Task<std::string> storageUpload(std::string bucket, std::string path, QByteArray data, UploadOptions options) override;
  Task<QByteArray> storageDownload(std::string bucket, std::string path) override;
  Task<std::vector<std::string>> storageRemove(std::string bucket, std::vector<std::string> paths) override;
  Task<std::vector<StoredFile>> storageList(std::string bucket, std::string prefix, ListOptions options) override;
  std::string storagePublicUrl(const std::string& bucket, const std::string& path) const override;
  Task<std::string> storageSignedUrl(std::string bucket, std::string path, int expiresInSeconds) override;
  Task<std::vector<SignedUrl>> storageSignedUrls(std::string bucket, std::vector<std::string> paths,
                                                 int expiresInSeconds) override;

  class Socket;

 protected:
  std::shared_ptr<RealtimeChannel> makeChannel(const std::string& name) override;

 private:
  Task<Json> authRequest(std::string method, std::string path, Json body, std::optional<std::string> bearer) override;
  std::string authorizeUrl(const std::string& provider, const std::string& redirectTo,
                           const std::string& codeChallenge) const override;
  Task<HttpResponse> send(HttpRequest request);
  Task<HttpRequest> authorised(std::string method, std::string path);

  BackendConfig config_;
  std::unique_ptr<HttpClient> http_;
  std::shared_ptr<Socket> socket_;
};

// The error of a reply that is not 2xx: code/message/details/hint from a JSON body
// ("code"/"error_code"/"error", "message"/"msg"/"error_description"), else the status and body text.
BackendException replyError(const HttpResponse& reply);

}  // namespace grv
