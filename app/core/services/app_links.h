#pragma once
// AppLinks: the links of the app's URL scheme that reach the running program (a click on a link
// starts the program with it, or hands it over to the running one; its "app_links" plug-in
// passes it on). Two are acted on, in either form of the scheme ("grovanthel:" and
// "io.grovanthel:"):
//   - "auth-callback": the end of a browser sign-in. The backend client takes the session from
//     it (getSessionFromUrl: the code exchanged with the verifier it kept); the AuthState stream
//     announces the sign-in. The link is published too, with `sessionTaken` or the
//     `exchangeError`, so that a page can show a failure (or open AuthCallbackRoute).
//   - "reset-password": published for the pages (the splash page verifies its code).
// Every other link is left to the pages (received(): the app's own page links). Links carry one-time codes and tokens: logs name the scheme and
// path alone, never the query. A link that comes twice in a row is handled once.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/async/completer.h"
#include "platform/async/stream.h"
#include "platform/async/task.h"

namespace grv {

class BackendClient;
class BinaryMessenger;

inline constexpr const char* kAppUrlScheme = "grovanthel";
inline constexpr const char* kAppUrlSchemeIo = "io.grovanthel";
inline constexpr const char* kAuthCallbackLinkPath = "auth-callback";
inline constexpr const char* kResetPasswordLinkPath = "reset-password";
// The program's plug-in answers on these (runner/app_links_plugin.h).
inline constexpr const char* kAppLinksPluginChannel = "grovanthel/app_links";
inline constexpr const char* kAppLinksPluginEventsChannel = "grovanthel/app_links/events";

enum class AppLinkKind { authCallback, resetPassword };

struct AppLink {
  AppLinkKind kind = AppLinkKind::authCallback;
  std::string url;                             // the whole link: it carries codes, never log it
  std::map<std::string, std::string> params;   // its query, then its fragment, decoded
  bool sessionTaken = false;                   // auth callback: the client signed in with it
  std::optional<std::string> exchangeError;    // auth callback: why the client could not
  bool operator==(const AppLink&) const = default;
};

// What a link is; nullopt for another scheme or a path the app does not act on.
std::optional<AppLink> parseAppLink(std::string_view url);
// A link's query, then its fragment read as a query ("+" is a blank), decoded; the query wins.
std::map<std::string, std::string> appLinkQuery(std::string_view url);
// "io.grovanthel://auth-callback": the link without its query and fragment, for logs.
std::string appLinkForLog(std::string_view url);
// The app's link with this path: "io.grovanthel://<path>" (the plain form without "io.").
std::string appLinkAddress(std::string_view path, bool ioForm = true);

class AppLinks {
 public:
  // `client` (whose auth takes the session of a callback) must outlive the service.
  explicit AppLinks(BackendClient& client);
  ~AppLinks();
  AppLinks(const AppLinks&) = delete;
  AppLinks& operator=(const AppLinks&) = delete;

  // Takes the program's links from now on: answers its plug-in's "onLink" and asks it to
  // "listen", which hands over the links that came before. Without a program around the App
  // (tests) nothing comes.
  void attach(BinaryMessenger& messenger);
  // Acts on one link as described at the top.
  Task<void> handle(std::string url);
  // Waits until the links the program was started with (kept by its plug-in until the App
  // listened) have been acted on and published; at once when attach() was never called. The
  // start page decides only after them.
  Task<void> startLinksTaken() const;
  // The first link the program was started with, as it came (any link the program was handed,
  // not only those acted on here), once startLinksTaken() has ended; none when there was none or
  // it was empty. The start page decides on it first.
  Task<std::optional<std::string>> initialLink() const;
  // The links acted on (broadcast). Those that come while nobody listens wait for the first
  // listener.
  Stream<AppLink> links() const;
  // Every link that reaches the program while the App runs (the program's "onLink"; not the
  // links it was started with), as it came, before it is acted on: the app's own page links
  // among them go to DeeplinkService (broadcast; nothing is kept for a late listener).
  Stream<std::string> received() const;
  // The latest auth callback (the "current address" that AuthCallbackPage reads).
  std::optional<AppLink> latestAuthCallback() const;

  struct Shared;

 private:
  std::shared_ptr<Shared> s_;
};

// The process's service, made on first use with the shared backend client (supabase());
// tests put their own in place first.
std::shared_ptr<AppLinks> appLinks();
void setAppLinks(std::shared_ptr<AppLinks> links);

}  // namespace grv
