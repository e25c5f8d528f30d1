#include "platform/channel/method_codec.h"

namespace grv {

namespace {
constexpr char kSuccess = 0;
constexpr char kError = 1;

ChannelCodecError codecError(std::string message) { return ChannelCodecError{std::move(message)}; }
}  // namespace

const StandardMethodCodec& StandardMethodCodec::instance() {
  static const StandardMethodCodec codec;
  return codec;
}

QByteArray StandardMethodCodec::encodeMethodCall(const MethodCall& call) const {
  QByteArray out;
  StandardMessageCodec::write(out, ChannelValue(call.method));
  StandardMessageCodec::write(out, call.arguments);
  return out;
}

Result<MethodCall, ChannelCodecError> StandardMethodCodec::decodeMethodCall(const QByteArray& bytes) const {
  StandardMessageCodec::Reader reader(bytes);
  auto method = reader.read();
  if (!method) return fail(codecError("invalid method call: " + method.error().message));
  if (!method->isString()) return fail(codecError("invalid method call: the method name is a " + std::string(method->kindName())));
  auto arguments = reader.read();
  if (!arguments) return fail(codecError("invalid method call arguments: " + arguments.error().message));
  if (!reader.atEnd()) return fail(codecError("invalid method call: unexpected bytes after the arguments"));
  return MethodCall{*method->asString(), std::move(*arguments)};
}

QByteArray StandardMethodCodec::encodeSuccessEnvelope(const ChannelValue& value) const {
  QByteArray out;
  out.append(kSuccess);
  StandardMessageCodec::write(out, value);
  return out;
}

QByteArray StandardMethodCodec::encodeErrorEnvelope(const MethodError& error) const {
  QByteArray out;
  out.append(kError);
  StandardMessageCodec::write(out, ChannelValue(error.code));
  StandardMessageCodec::write(out, error.message ? ChannelValue(*error.message) : ChannelValue());
  StandardMessageCodec::write(out, error.details);
  return out;
}

Result<MethodResponse, ChannelCodecError> StandardMethodCodec::decodeEnvelope(const std::optional<QByteArray>& reply) const {
  if (!reply || reply->isEmpty()) return MethodResponse::notImplemented();
  const QByteArray& bytes = *reply;
  const char kind = bytes.at(0);
  StandardMessageCodec::Reader reader(bytes);
  reader.skip(1);
  if (kind == kSuccess) {
    auto value = reader.read();
    if (!value) return fail(codecError("invalid reply: " + value.error().message));
    if (!reader.atEnd()) return fail(codecError("invalid reply: unexpected bytes after the value"));
    return MethodResponse::success(std::move(*value));
  }
  if (kind == kError) {
    auto code = reader.read();
    if (!code) return fail(codecError("invalid error reply: " + code.error().message));
    if (!code->isString()) return fail(codecError("invalid error reply: the code is a " + std::string(code->kindName())));
    auto message = reader.read();
    if (!message) return fail(codecError("invalid error reply: " + message.error().message));
    if (!message->isString() && !message->isNull())
      return fail(codecError("invalid error reply: the message is a " + std::string(message->kindName())));
    auto details = reader.read();
    if (!details) return fail(codecError("invalid error reply: " + details.error().message));
    if (!reader.atEnd()) return fail(codecError("invalid error reply: unexpected bytes after the details"));
    MethodError error{*code->asString(), message->isString() ? std::optional(*message->asString()) : std::nullopt,
                      std::move(*details)};
    return MethodResponse::failure(std::move(error));
  }
  return fail(codecError("invalid reply: unknown reply kind " + std::to_string(static_cast<unsigned char>(kind))));
}

}  // namespace grv
