#pragma once
// Method calls over a channel: a method name with one argument value, answered by a value, an
// error (code, message, details) or the not-implemented reply (an empty reply).
//
// StandardMethodCodec, on top of StandardMessageCodec:
//   call:     text method name, then the argument value;
//   success:  byte 0, then the value;
//   error:    byte 1, then text code, message (text or null), details (any value);
//   not implemented: no bytes at all.
#include <optional>
#include <string>

#include <QByteArray>

#include "platform/channel/channel_value.h"
#include "platform/result/result.h"

namespace grv {

struct MethodCall {
  std::string method;
  ChannelValue arguments;
  bool operator==(const MethodCall&) const = default;
};

struct MethodError {
  std::string code;
  std::optional<std::string> message;
  ChannelValue details;
  bool operator==(const MethodError&) const = default;
};

// The answer to a method call as the caller sees it.
class MethodResponse {
 public:
  enum class Kind { success, error, notImplemented };

  static MethodResponse success(ChannelValue value) { return MethodResponse(Kind::success, std::move(value), {}); }
  static MethodResponse failure(MethodError error) { return MethodResponse(Kind::error, {}, std::move(error)); }
  static MethodResponse notImplemented() { return MethodResponse(Kind::notImplemented, {}, {}); }

  Kind kind() const { return kind_; }
  bool isSuccess() const { return kind_ == Kind::success; }
  bool isError() const { return kind_ == Kind::error; }
  bool isNotImplemented() const { return kind_ == Kind::notImplemented; }
  const ChannelValue& value() const { return value_; }  // success only
  const MethodError& error() const { return error_; }   // error only

  bool operator==(const MethodResponse&) const = default;

 private:
  MethodResponse(Kind k, ChannelValue v, MethodError e) : kind_(k), value_(std::move(v)), error_(std::move(e)) {}
  Kind kind_;
  ChannelValue value_;
  MethodError error_;
};

class MethodCodec {
 public:
  virtual ~MethodCodec() = default;
  virtual QByteArray encodeMethodCall(const MethodCall& call) const = 0;
  virtual Result<MethodCall, ChannelCodecError> decodeMethodCall(const QByteArray& bytes) const = 0;
  virtual QByteArray encodeSuccessEnvelope(const ChannelValue& value) const = 0;
  virtual QByteArray encodeErrorEnvelope(const MethodError& error) const = 0;
  // nullopt or no bytes: the not-implemented reply.
  virtual Result<MethodResponse, ChannelCodecError> decodeEnvelope(const std::optional<QByteArray>& reply) const = 0;
};

class StandardMethodCodec final : public MethodCodec {
 public:
  static const StandardMethodCodec& instance();

  QByteArray encodeMethodCall(const MethodCall& call) const override;
  Result<MethodCall, ChannelCodecError> decodeMethodCall(const QByteArray& bytes) const override;
  QByteArray encodeSuccessEnvelope(const ChannelValue& value) const override;
  QByteArray encodeErrorEnvelope(const MethodError& error) const override;
  Result<MethodResponse, ChannelCodecError> decodeEnvelope(const std::optional<QByteArray>& reply) const override;
};

}  // namespace grv
