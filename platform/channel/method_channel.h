#pragma once
// MethodChannel: method calls on a named channel of a BinaryMessenger.
//
// Calling side: invokeMethod() waits for the answer; a success gives the value, an error throws
// PlatformException, the not-implemented reply (no handler, or the handler answered
// notImplemented) throws MissingPluginException, and a reply that cannot be decoded throws
// ChannelCodecException.
//
// Answering side: setMethodCallHandler() installs a handler that gets the decoded call and a
// MethodResult to answer with (now or later, once). A message that is not a valid call is
// answered with the error "bad_call"; a handler that throws answers with the error "error" and
// the exception's text. The handler is kept by the messenger, not by this object, so a channel
// object may be a temporary.
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/async/task.h"
#include "platform/channel/binary_messenger.h"
#include "platform/channel/method_codec.h"

namespace grv {

class PlatformException : public std::runtime_error {
 public:
  explicit PlatformException(MethodError error);
  const MethodError& error() const { return error_; }
  const std::string& code() const { return error_.code; }

 private:
  MethodError error_;
};

class MissingPluginException : public std::runtime_error {
 public:
  MissingPluginException(const std::string& method, const std::string& channel);
};

class ChannelCodecException : public std::runtime_error {
 public:
  explicit ChannelCodecException(const ChannelCodecError& e) : std::runtime_error(e.message) {}
};

// How a handler answers a call. Copies share the answer; only the first answer counts.
class MethodResult {
 public:
  MethodResult(const MethodCodec& codec, BinaryReply reply);
  void success(ChannelValue value = {}) const;
  void error(std::string code, std::optional<std::string> message = std::nullopt, ChannelValue details = {}) const;
  void notImplemented() const;
  bool answered() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

using MethodCallHandler = std::function<void(const MethodCall& call, MethodResult result)>;

class MethodChannel {
 public:
  MethodChannel(std::string name, BinaryMessenger& messenger,
                const MethodCodec& codec = StandardMethodCodec::instance());

  const std::string& name() const { return name_; }
  BinaryMessenger& messenger() const { return messenger_; }

  // Installs the handler (an empty one removes it). The codec must outlive the handler.
  void setMethodCallHandler(MethodCallHandler handler) const;

  // Calls `method` and waits for the answer (see the top of this file for failures).
  Task<ChannelValue> invokeMethod(std::string method, ChannelValue arguments = {}) const;
  // Calls `method`; onResponse gets the answer, or a codec error for a reply that cannot be decoded.
  void invokeMethod(std::string method, ChannelValue arguments,
                    std::function<void(Result<MethodResponse, ChannelCodecError>)> onResponse) const;

 private:
  std::string name_;
  BinaryMessenger& messenger_;
  const MethodCodec& codec_;
};

}  // namespace grv
