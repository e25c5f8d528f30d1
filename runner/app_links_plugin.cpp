#include "runner/app_links_plugin.h"

#include <deque>

#include "platform/channel/method_channel.h"

namespace grv {

struct AppLinksPlugin::State {
  BinaryMessenger* messenger = nullptr;
  bool listening = false;
  std::deque<std::string> pending;

  void keep(std::string link) {
    pending.push_back(std::move(link));
    while (pending.size() > kMaxPendingLinks) pending.pop_front();
  }
};

namespace {

void sendLinkToApp(const std::shared_ptr<AppLinksPlugin::State>& state, std::string link) {
  std::weak_ptr<AppLinksPlugin::State> weak = state;
  MethodChannel(kAppLinksEventsChannel, *state->messenger)
      .invokeMethod("onLink", ChannelValue(link), [weak, link](Result<MethodResponse, ChannelCodecError> answer) {
        auto s = weak.lock();
        if (!s || (answer && answer->isSuccess())) return;
        // The App took it not: it waits for the App's next "listen".
        s->listening = false;
        s->keep(link);
      });
}

}  // namespace

AppLinksPlugin::AppLinksPlugin(BinaryMessenger& messenger) : state_(std::make_shared<State>()) {
  state_->messenger = &messenger;
  std::weak_ptr<State> weak = state_;
  MethodChannel(kAppLinksChannel, messenger).setMethodCallHandler([weak](const MethodCall& call, MethodResult result) {
    auto state = weak.lock();
    if (!state || call.method != "listen") {
      result.notImplemented();
      return;
    }
    ChannelList links;
    for (auto& link : state->pending) links.emplace_back(std::move(link));
    state->pending.clear();
    state->listening = true;
    result.success(ChannelValue(std::move(links)));
  });
}

AppLinksPlugin::~AppLinksPlugin() { MethodChannel(kAppLinksChannel, *state_->messenger).setMethodCallHandler(nullptr); }

void AppLinksPlugin::deliver(std::string link) {
  if (link.empty()) return;
  if (!state_->listening) {
    state_->keep(std::move(link));
    return;
  }
  sendLinkToApp(state_, std::move(link));
}

bool AppLinksPlugin::appListens() const { return state_->listening; }

}  // namespace grv
