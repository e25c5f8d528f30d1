#pragma once
// The "app_links" plug-in: links of the program's URL scheme reach the App, whether the program
// was started with one or a later start handed one over (single_instance.h).
//
// The App calls "listen" on kAppLinksChannel once it can take links; the answer is the list of
// links that came before (oldest first, at most kMaxPendingLinks). From then on each link is sent
// at once as "onLink" (argument: the link text) on kAppLinksEventsChannel, where the App answers.
// A link the App does not take (no handler there any more) waits for the next "listen".
// Links carry one-time codes: the plug-in keeps them in memory only and never logs them.
#include <memory>
#include <string>

#include "platform/channel/binary_messenger.h"

namespace grv {

inline constexpr const char* kAppLinksChannel = "grovanthel/app_links";
inline constexpr const char* kAppLinksEventsChannel = "grovanthel/app_links/events";
inline constexpr std::size_t kMaxPendingLinks = 16;

class AppLinksPlugin {
 public:
  explicit AppLinksPlugin(BinaryMessenger& messenger);
  ~AppLinksPlugin();
  AppLinksPlugin(const AppLinksPlugin&) = delete;
  AppLinksPlugin& operator=(const AppLinksPlugin&) = delete;

  // A link for the App: sent now when it listens, else kept until it does.
  void deliver(std::string link);
  bool appListens() const;

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace grv
