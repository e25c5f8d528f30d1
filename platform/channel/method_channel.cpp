#include "platform/channel/method_channel.h"

#include <atomic>

namespace grv {

namespace {
std::string describe(const MethodError& e) {
  std::string text = "PlatformException(" + e.code;
  if (e.message) text += ", " + *e.message;
  if (!e.details.isNull()) text += ", " + e.details.debugString();
  return text + ")";
}
}  // namespace

PlatformException::PlatformException(MethodError error) : std::runtime_error(describe(error)), error_(std::move(error)) {}

MissingPluginException::MissingPluginException(const std::string& method, const std::string& channel)
    : std::runtime_error("MissingPluginException(No implementation found for method " + method + " on channel " +
                         channel + ")") {}

struct MethodResult::State {
  const MethodCodec* codec;
  BinaryReply reply;
  std::atomic<bool> answered = false;
  bool claim() { return !answered.exchange(true); }
};

MethodResult::MethodResult(const MethodCodec& codec, BinaryReply reply) : state_(std::make_shared<State>()) {
  state_->codec = &codec;
  state_->reply = std::move(reply);
}

void MethodResult::success(ChannelValue value) const {
  if (state_->claim()) state_->reply(state_->codec->encodeSuccessEnvelope(value));
}

void MethodResult::error(std::string code, std::optional<std::string> message, ChannelValue details) const {
  if (state_->claim())
    state_->reply(state_->codec->encodeErrorEnvelope(MethodError{std::move(code), std::move(message), std::move(details)}));
}

void MethodResult::notImplemented() const {
  if (state_->claim()) state_->reply(std::nullopt);
}

bool MethodResult::answered() const { return state_->answered.load(); }

MethodChannel::MethodChannel(std::string name, BinaryMessenger& messenger, const MethodCodec& codec)
    : name_(std::move(name)), messenger_(messenger), codec_(codec) {}

void MethodChannel::setMethodCallHandler(MethodCallHandler handler) const {
  if (!handler) {
    messenger_.setMessageHandler(name_, nullptr);
    return;
  }
  const MethodCodec* codec = &codec_;
  messenger_.setMessageHandler(name_, [codec, handler = std::move(handler)](QByteArray message, BinaryReply reply) {
    MethodResult result(*codec, std::move(reply));
    auto call = codec->decodeMethodCall(message);
    if (!call) {
      result.error("bad_call", call.error().message);
      return;
    }
    try {
      handler(*call, result);
    } catch (const std::exception& e) {
      result.error("error", std::string(e.what()));
    } catch (...) {
      result.error("error", std::string("unknown failure in the handler of ") + call->method);
    }
  });
}

void MethodChannel::invokeMethod(std::string method, ChannelValue arguments,
                                 std::function<void(Result<MethodResponse, ChannelCodecError>)> onResponse) const {
  QByteArray message = codec_.encodeMethodCall(MethodCall{std::move(method), std::move(arguments)});
  const MethodCodec* codec = &codec_;
  messenger_.send(name_, std::move(message), [codec, onResponse = std::move(onResponse)](std::optional<QByteArray> reply) {
    if (onResponse) onResponse(codec->decodeEnvelope(reply));
  });
}

Task<ChannelValue> MethodChannel::invokeMethod(std::string method, ChannelValue arguments) const {
  // Copy what the coroutine needs: the channel object may be gone before the answer comes.
  std::string channel = name_;
  const MethodCodec* codec = &codec_;
  BinaryMessenger* messenger = &messenger_;
  QByteArray message = codec->encodeMethodCall(MethodCall{method, std::move(arguments)});
  auto reply = co_await messenger->send(channel, std::move(message));
  auto response = codec->decodeEnvelope(reply);
  if (!response) throw ChannelCodecException(response.error());
  switch (response->kind()) {
    case MethodResponse::Kind::success:
      co_return response->value();
    case MethodResponse::Kind::error:
      throw PlatformException(response->error());
    case MethodResponse::Kind::notImplemented:
      break;
  }
  throw MissingPluginException(method, channel);
}

}  // namespace grv
