#include <gtest/gtest.h>

#include <QThread>
#include <cmath>
#include <future>
#include <limits>
#include <thread>

#include "platform/channel/method_channel.h"

using namespace grv;

namespace {

QByteArray bytes(std::initializer_list<int> values) {
  QByteArray out;
  for (int v : values) out.append(static_cast<char>(v));
  return out;
}

ChannelValue roundTrip(const ChannelValue& v) {
  auto decoded = StandardMessageCodec::decode(StandardMessageCodec::encode(v));
  EXPECT_TRUE(decoded) << decoded.error().message;
  return decoded ? *decoded : ChannelValue("decode failed");
}

}  // namespace

TEST(StandardMessageCodec, EveryKindSurvivesARoundTrip) {
  ChannelMap map{{"a", 1}, {7, "seven"}, {ChannelValue(), ChannelList{true}}};
  std::vector<ChannelValue> values{
      ChannelValue(),
      true,
      false,
      0,
      -1,
      std::numeric_limits<std::int32_t>::min(),
      std::int64_t{1} << 40,
      std::numeric_limits<std::int64_t>::min(),
      0.0,
      -2.5,
      std::numeric_limits<double>::infinity(),
      "",
      "Grovanthel \xc3\xa4\xe2\x82\xac",
      std::string(253, 'x'),     // the largest one-byte size
      std::string(254, 'x'),     // two-byte size
      std::string(70'000, 'x'),  // four-byte size
      ByteList{0, 1, 255},
      ByteList{},
      ChannelList{},
      ChannelList{1, 2.5, "three", ChannelList{ChannelValue()}},
      map,
      ChannelMap{},
  };
  for (const auto& v : values) {
    SCOPED_TRACE(v.debugString().substr(0, 60));
    ChannelValue back = roundTrip(v);
    EXPECT_EQ(back, v);
    EXPECT_EQ(back.kindName(), v.kindName());  // int32 stays int32, int64 stays int64
  }
  EXPECT_TRUE(std::isnan(*roundTrip(std::nan("")).asNumber()));
}

TEST(StandardMessageCodec, KnownLayoutIsLittleEndianWithAlignedDoubles) {
  EXPECT_EQ(StandardMessageCodec::encode(1280), bytes({3, 0x00, 0x05, 0, 0}));
  EXPECT_EQ(StandardMessageCodec::encode(ChannelValue("hi")), bytes({7, 2, 'h', 'i'}));
  // A double after a one-byte tag is padded to offset 8.
  EXPECT_EQ(StandardMessageCodec::encode(1.0), bytes({6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xf0, 0x3f}));
  // In a list the padding counts from the start of the message.
  auto list = StandardMessageCodec::encode(ChannelList{1.0});
  EXPECT_EQ(list.size(), 16);
  EXPECT_EQ(StandardMessageCodec::decode(list), ChannelValue(ChannelList{1.0}));
}

TEST(StandardMessageCodec, MalformedBytesGiveAnErrorNotACrash) {
  struct Case {
    const char* name;
    QByteArray data;
  };
  QByteArray deep(100'000, static_cast<char>(12));  // lists of one list of one list ...
  for (int i = 0; i < deep.size(); ++i) deep[i] = static_cast<char>(i % 2 ? 1 : 12);
  std::vector<Case> cases{
      {"empty", {}},
      {"unknown tag", bytes({42})},
      {"short int32", bytes({3, 1, 2})},
      {"short int64", bytes({4, 1, 2, 3, 4})},
      {"short double", bytes({6, 0, 0, 0, 0, 0, 0, 0, 1, 2})},
      {"text longer than the message", bytes({7, 10, 'a'})},
      {"huge text size", bytes({7, 255, 0xff, 0xff, 0xff, 0x7f})},
      {"short two-byte size", bytes({8, 254, 1})},
      {"list with fewer values than its size", bytes({12, 3, 0, 0})},
      {"huge list size", bytes({12, 255, 0xff, 0xff, 0xff, 0xff})},
      {"map missing a value", bytes({13, 1, 7, 1, 'k'})},
      {"trailing bytes", bytes({0, 0})},
      {"nesting too deep", deep},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = StandardMessageCodec::decode(c.data);
    ASSERT_FALSE(r);
    EXPECT_FALSE(r.error().message.empty());
  }
}

TEST(StandardMethodCodec, CallsAndAnswersRoundTripAndBadEnvelopesAreErrors) {
  const auto& codec = StandardMethodCodec::instance();
  MethodCall call{"setContentSize", ChannelMap{{"width", 1280.5}}};
  EXPECT_EQ(codec.decodeMethodCall(codec.encodeMethodCall(call)), call);

  EXPECT_EQ(codec.decodeEnvelope(codec.encodeSuccessEnvelope(2.5)), MethodResponse::success(2.5));
  MethodError error{"denied", "no access", ChannelList{1}};
  EXPECT_EQ(codec.decodeEnvelope(codec.encodeErrorEnvelope(error)), MethodResponse::failure(error));
  MethodError bare{"x", std::nullopt, {}};
  EXPECT_EQ(codec.decodeEnvelope(codec.encodeErrorEnvelope(bare)), MethodResponse::failure(bare));
  EXPECT_EQ(codec.decodeEnvelope(std::nullopt), MethodResponse::notImplemented());
  EXPECT_EQ(codec.decodeEnvelope(QByteArray()), MethodResponse::notImplemented());

  for (const QByteArray& bad : {bytes({2, 0}), bytes({0}), bytes({0, 0, 0}), bytes({1, 3, 1, 0, 0, 0, 0, 0}),
                                bytes({1, 7, 1, 'c', 3, 1, 0, 0, 0, 0})}) {
    EXPECT_FALSE(codec.decodeEnvelope(bad)) << bad.toHex().toStdString();
  }
  EXPECT_FALSE(codec.decodeMethodCall(bytes({3, 1, 0, 0, 0, 0})));  // method name is not text
  EXPECT_FALSE(codec.decodeMethodCall(bytes({7, 1, 'm'})));          // no argument value
}

class MethodChannelTest : public ::testing::Test {
 protected:
  LocalBinaryMessenger messenger;
  MethodChannel channel{"test/channel", messenger};

  // Runs the call on the loop and gives the answer, or the exception's type and text.
  std::string invoke(std::string method, ChannelValue args = {}) {
    auto run = [&]() -> Task<std::string> {
      try {
        ChannelValue v = co_await channel.invokeMethod(method, args);
        co_return "value " + v.debugString();
      } catch (const PlatformException& e) {
        co_return "platform " + e.code() + " " + e.error().message.value_or("-");
      } catch (const MissingPluginException&) {
        co_return "missing";
      }
    };
    return QCoro::waitFor(run());
  }
};

TEST_F(MethodChannelTest, AnswersReachTheCallerAsValueErrorOrMissingImplementation) {
  EXPECT_EQ(invoke("anything"), "missing");  // no handler on the channel

  channel.setMethodCallHandler([](const MethodCall& call, MethodResult result) {
    if (call.method == "echo") result.success(call.arguments);
    else if (call.method == "fail") result.error("denied", "no access");
    else if (call.method == "throw") throw std::runtime_error("boom");
    else if (call.method == "later") {
      QMetaObject::invokeMethod(qApp, [result] { result.success("late"); }, Qt::QueuedConnection);
    } else if (call.method == "forget") {
      // answers nothing: the caller must not wait forever
    } else result.notImplemented();
  });
  EXPECT_EQ(invoke("echo", ChannelMap{{"k", 1}}), "value {\"k\": 1}");
  EXPECT_EQ(invoke("fail"), "platform denied no access");
  EXPECT_EQ(invoke("throw"), "platform error boom");
  EXPECT_EQ(invoke("later"), "value \"late\"");
  EXPECT_EQ(invoke("forget"), "missing");
  EXPECT_EQ(invoke("unknown"), "missing");

  channel.setMethodCallHandler(nullptr);
  EXPECT_EQ(invoke("echo"), "missing");
}

TEST_F(MethodChannelTest, AMessageThatIsNoCallIsAnsweredWithAnError) {
  channel.setMethodCallHandler([](const MethodCall&, MethodResult result) { result.success(true); });
  auto reply = QCoro::waitFor(messenger.send("test/channel", bytes({9, 9, 9})));
  auto response = StandardMethodCodec::instance().decodeEnvelope(reply);
  ASSERT_TRUE(response);
  ASSERT_TRUE(response->isError());
  EXPECT_EQ(response->error().code, "bad_call");
}

TEST_F(MethodChannelTest, DeliveryWaitsForTheLoopAndTheCallbackFormGetsTheResponse) {
  channel.setMethodCallHandler([](const MethodCall&, MethodResult result) { result.success(1); });
  std::optional<Result<MethodResponse, ChannelCodecError>> got;
  channel.invokeMethod("x", {}, [&](Result<MethodResponse, ChannelCodecError> r) { got = std::move(r); });
  EXPECT_FALSE(got);  // never answered inside the call
  QCoreApplication::processEvents();
  ASSERT_TRUE(got);
  EXPECT_EQ(*got, MethodResponse::success(1));
}

TEST_F(MethodChannelTest, RepliesFromAnotherThreadReachTheCallerOnTheLoopThread) {
  std::vector<std::thread> workers;
  channel.setMethodCallHandler([&workers](const MethodCall& call, MethodResult result) {
    // The worker waits until the handler has returned, so that it holds the last reference.
    auto returned = std::make_shared<std::promise<void>>();
    QMetaObject::invokeMethod(qApp, [returned] { returned->set_value(); }, Qt::QueuedConnection);
    workers.emplace_back([result = std::move(result), answer = call.method == "answer",
                          handlerReturned = returned->get_future()]() mutable {
      handlerReturned.wait();
      if (answer) result.success("from a worker");
      // else the reply is dropped here, on the worker: the caller gets "not implemented"
    });
  });
  struct Case {
    std::string method;
    std::string expected;
  };
  for (const auto& c : {Case{"answer", "value \"from a worker\""}, Case{"drop", "missing"}}) {
    SCOPED_TRACE(c.method);
    QThread* resumedOn = nullptr;
    auto run = [&]() -> Task<std::string> {
      std::string text;
      try {
        ChannelValue v = co_await channel.invokeMethod(c.method);
        text = "value " + v.debugString();
      } catch (const MissingPluginException&) {
        text = "missing";
      }
      resumedOn = QThread::currentThread();
      co_return text;
    };
    EXPECT_EQ(QCoro::waitFor(run()), c.expected);
    EXPECT_EQ(resumedOn, QThread::currentThread());
  }
  for (auto& w : workers) w.join();
}
