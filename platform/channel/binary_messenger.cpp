#include "platform/channel/binary_messenger.h"

#include <atomic>
#include <coroutine>
#include <cstdio>
#include <mutex>

#include "platform/async/task.h"

namespace grv {

namespace {

// Awaits one reply of a callback-style send.
class ReplyAwaiter {
 public:
  ReplyAwaiter(BinaryMessenger& m, std::string channel, QByteArray message)
      : messenger_(m), channel_(std::move(channel)), message_(std::move(message)) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) {
    messenger_.send(std::move(channel_), std::move(message_), [this, h](std::optional<QByteArray> reply) {
      reply_ = std::move(reply);
      h.resume();
    });
  }
  std::optional<QByteArray> await_resume() { return std::move(reply_); }

 private:
  BinaryMessenger& messenger_;
  std::string channel_;
  QByteArray message_;
  std::optional<QByteArray> reply_;
};

// Answers a message exactly once. Once handed to a handler, dropping it unanswered answers with
// no reply, so a sender never waits forever on a handler that forgot to answer.
struct ReplyOnce {
  explicit ReplyOnce(BinaryReply cb) : callback(std::move(cb)) {}
  ~ReplyOnce() {
    if (armed && !done.load()) answer(std::nullopt);
  }
  void answer(std::optional<QByteArray> reply) {
    if (done.exchange(true)) {
      std::fprintf(stderr, "channel: a message was answered twice; the second answer is ignored\n");
      return;
    }
    if (callback) callback(std::move(reply));
  }
  BinaryReply callback;
  std::atomic<bool> done = false;
  bool armed = false;
};

}  // namespace

Task<std::optional<QByteArray>> BinaryMessenger::send(std::string channel, QByteArray message) {
  co_return co_await ReplyAwaiter(*this, std::move(channel), std::move(message));
}

LocalBinaryMessenger::LocalBinaryMessenger() : loop_(std::make_shared<Loop>()) {
  loop_->context = &context_;
  loop_->thread = context_.thread();
}

LocalBinaryMessenger::~LocalBinaryMessenger() {
  std::lock_guard lock(loop_->mutex);
  loop_->context = nullptr;
}

BinaryReply LocalBinaryMessenger::onLoop(BinaryReply onReply) const {
  if (!onReply) return {};
  return [loop = loop_, onReply = std::move(onReply)](std::optional<QByteArray> reply) mutable {
    if (QThread::currentThread() == loop->thread) {
      onReply(std::move(reply));
      return;
    }
    std::lock_guard lock(loop->mutex);
    if (!loop->context) return;  // the messenger is gone: nobody waits on its loop any more
    QMetaObject::invokeMethod(
        loop->context,
        [onReply = std::move(onReply), reply = std::move(reply)]() mutable { onReply(std::move(reply)); },
        Qt::QueuedConnection);
  };
}

void LocalBinaryMessenger::setMessageHandler(std::string channel, BinaryMessageHandler handler) {
  std::lock_guard lock(mutex_);
  if (handler)
    handlers_[std::move(channel)] = std::move(handler);
  else
    handlers_.erase(channel);
}

bool LocalBinaryMessenger::hasMessageHandler(std::string_view channel) const {
  std::lock_guard lock(mutex_);
  return handlers_.find(channel) != handlers_.end();
}

void LocalBinaryMessenger::doSend(std::string channel, QByteArray message, BinaryReply onReply) {
  QMetaObject::invokeMethod(
      &context_,
      [this, channel = std::move(channel), message = std::move(message), onReply = onLoop(std::move(onReply))]() mutable {
        deliver(channel, std::move(message), std::move(onReply));
      },
      Qt::QueuedConnection);
}

void LocalBinaryMessenger::deliver(const std::string& channel, QByteArray message, BinaryReply onReply) {
  BinaryMessageHandler handler;
  {
    std::lock_guard lock(mutex_);
    if (auto it = handlers_.find(channel); it != handlers_.end()) handler = it->second;
  }
  auto once = std::make_shared<ReplyOnce>(std::move(onReply));
  if (!handler) {
    once->answer(std::nullopt);
    return;
  }
  once->armed = true;
  try {
    handler(std::move(message), [once](std::optional<QByteArray> reply) { once->answer(std::move(reply)); });
  } catch (const std::exception& e) {
    std::fprintf(stderr, "channel %s: the handler failed: %s\n", channel.c_str(), e.what());
    if (!once->done.load()) once->answer(std::nullopt);
  } catch (...) {
    std::fprintf(stderr, "channel %s: the handler failed\n", channel.c_str());
    if (!once->done.load()) once->answer(std::nullopt);
  }
}

}  // namespace grv
