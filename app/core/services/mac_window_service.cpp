#include "app/core/services/mac_window_service.h"

#include <stdexcept>

#include "platform/channel/method_channel.h"

namespace grv {

namespace {
BinaryMessenger*& windowServiceSlot() {
  static BinaryMessenger* messenger = nullptr;
  return messenger;
}
}  // namespace

void MacWindowService::setMessenger(BinaryMessenger* messenger) { windowServiceSlot() = messenger; }
bool MacWindowService::hasMessenger() { return windowServiceSlot() != nullptr; }

Task<void> MacWindowService::setContentSize(double width, double height) {
  BinaryMessenger* messenger = windowServiceSlot();
  const std::string method = "setContentSize";
  if (!messenger) throw MissingPluginException(method, std::string(kChannel));
  ChannelMap arguments;
  arguments.emplace_back(ChannelValue(std::string("width")), ChannelValue(width));
  arguments.emplace_back(ChannelValue(std::string("height")), ChannelValue(height));
  MethodChannel channel(std::string(kChannel), *messenger);
  co_await channel.invokeMethod(method, ChannelValue(std::move(arguments)));
}

}  // namespace grv
