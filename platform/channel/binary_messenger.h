#pragma once
// BinaryMessenger: named channels carrying byte messages between the program and the App
// library. One handler per channel; a message is answered once with bytes or with no reply
// (nullopt), which the method layer reads as "not implemented".
//
// LocalBinaryMessenger delivers in-process on the Qt event loop of the thread that made it:
// a message sent now reaches its channel's handler on a later turn of the loop (never inside
// send()), and a message to a channel without a handler is answered with no reply. A handler
// may answer later; if it drops the reply function without answering, the sender receives no
// reply instead of waiting forever. Replies are delivered on the loop's thread: a handler may
// answer (or drop its reply function) on another thread, and the sender's callback, or the
// coroutine awaiting send(), still runs on the loop, on a later turn. A reply that comes after
// the messenger is gone is dropped.
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include <QByteArray>
#include <QObject>
#include <QThread>

#include "platform/async/task.h"

namespace grv {

using BinaryReply = std::function<void(std::optional<QByteArray> reply)>;
using BinaryMessageHandler = std::function<void(QByteArray message, BinaryReply reply)>;

class BinaryMessenger {
 public:
  virtual ~BinaryMessenger() = default;

  // Sends a message; onReply (may be empty) receives the answer.
  void send(std::string channel, QByteArray message, BinaryReply onReply) {
    doSend(std::move(channel), std::move(message), std::move(onReply));
  }
  // Sends a message and waits for the answer (the messenger must outlive the wait).
  Task<std::optional<QByteArray>> send(std::string channel, QByteArray message);

  // Installs the channel's handler, replacing an earlier one; an empty handler removes it.
  virtual void setMessageHandler(std::string channel, BinaryMessageHandler handler) = 0;
  virtual bool hasMessageHandler(std::string_view channel) const = 0;

 protected:
  virtual void doSend(std::string channel, QByteArray message, BinaryReply onReply) = 0;
};

class LocalBinaryMessenger final : public BinaryMessenger {
 public:
  LocalBinaryMessenger();
  ~LocalBinaryMessenger() override;

  void setMessageHandler(std::string channel, BinaryMessageHandler handler) override;
  bool hasMessageHandler(std::string_view channel) const override;

 protected:
  void doSend(std::string channel, QByteArray message, BinaryReply onReply) override;

 private:
  // The loop that replies go back to; `context` is cleared when the messenger goes.
  struct Loop {
    std::mutex mutex;
    QObject* context = nullptr;
    QThread* thread = nullptr;
  };

  void deliver(const std::string& channel, QByteArray message, BinaryReply onReply);
  // Wraps onReply so that it runs on the loop's thread whatever thread answers.
  BinaryReply onLoop(BinaryReply onReply) const;

  QObject context_;  // queued deliveries run on its thread and are dropped with it
  std::shared_ptr<Loop> loop_;
  mutable std::mutex mutex_;
  std::map<std::string, BinaryMessageHandler, std::less<>> handlers_;
};

}  // namespace grv
