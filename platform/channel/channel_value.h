#pragma once
// ChannelValue: the values that travel over channels between the program and the App
// library, and StandardMessageCodec, their binary form.
//
// Kinds: null, bool, 32-bit and 64-bit integers, double, UTF-8 text, byte list, list, and map
// (keys of any kind, usually text; insertion order is kept).
//
// Binary form: one type tag byte per value, then its content, little-endian:
//   0 null, 1 true, 2 false, 3 int32 (4 bytes), 4 int64 (8 bytes),
//   6 double (padded with zero bytes to a multiple of 8 from the start of the message, then 8 bytes),
//   7 text (size, UTF-8 bytes), 8 byte list (size, bytes), 12 list (size, values),
//   13 map (size, key value key value ...).
// A size below 254 is one byte; 254 is followed by a 16-bit size, 255 by a 32-bit size.
// Decoding checks every size against the bytes that are left and limits nesting, so malformed
// or hostile input gives a ChannelCodecError, never a crash or a huge allocation.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <QByteArray>

#include "platform/result/result.h"

namespace grv {

class ChannelValue;
using ChannelList = std::vector<ChannelValue>;
using ChannelMap = std::vector<std::pair<ChannelValue, ChannelValue>>;
using ByteList = std::vector<std::uint8_t>;

class ChannelValue {
 public:
  using Storage = std::variant<std::monostate, bool, std::int32_t, std::int64_t, double, std::string, ByteList,
                               ChannelList, ChannelMap>;

  ChannelValue() = default;
  ChannelValue(std::nullptr_t) {}
  ChannelValue(bool v) : v_(v) {}
  ChannelValue(int v) : v_(static_cast<std::int32_t>(v)) {}
  ChannelValue(long v) : v_(static_cast<std::int64_t>(v)) {}
  ChannelValue(long long v) : v_(static_cast<std::int64_t>(v)) {}
  ChannelValue(double v) : v_(v) {}
  ChannelValue(std::string v) : v_(std::move(v)) {}
  ChannelValue(const char* v) : v_(std::string(v)) {}
  ChannelValue(ByteList v) : v_(std::move(v)) {}
  ChannelValue(ChannelList v) : v_(std::move(v)) {}
  ChannelValue(ChannelMap v) : v_(std::move(v)) {}

  bool isNull() const { return std::holds_alternative<std::monostate>(v_); }
  bool isBool() const { return std::holds_alternative<bool>(v_); }
  bool isInt() const { return std::holds_alternative<std::int32_t>(v_) || std::holds_alternative<std::int64_t>(v_); }
  bool isDouble() const { return std::holds_alternative<double>(v_); }
  bool isNumber() const { return isInt() || isDouble(); }
  bool isString() const { return std::holds_alternative<std::string>(v_); }
  bool isBytes() const { return std::holds_alternative<ByteList>(v_); }
  bool isList() const { return std::holds_alternative<ChannelList>(v_); }
  bool isMap() const { return std::holds_alternative<ChannelMap>(v_); }

  std::optional<bool> asBool() const;
  std::optional<std::int64_t> asInt() const;  // either integer kind
  std::optional<double> asNumber() const;     // any integer or double
  const std::string* asString() const;        // nullptr for other kinds
  const ByteList* asBytes() const;
  const ChannelList* asList() const;
  const ChannelMap* asMap() const;

  // The value under a text key of a map; nullptr when this is not a map or the key is absent.
  const ChannelValue* find(std::string_view key) const;

  const Storage& storage() const { return v_; }
  // "null", "bool", "int32", "int64", "double", "string", "bytes", "list", "map"
  std::string_view kindName() const;
  // A short readable form for messages and test output.
  std::string debugString() const;

  bool operator==(const ChannelValue& o) const { return v_ == o.v_; }

 private:
  Storage v_;
};

struct ChannelCodecError {
  std::string message;
  bool operator==(const ChannelCodecError&) const = default;
};

class StandardMessageCodec {
 public:
  static QByteArray encode(const ChannelValue& value);
  // The whole buffer must be exactly one value.
  static Result<ChannelValue, ChannelCodecError> decode(const QByteArray& bytes);

  // Building blocks for the method codec: append a value to a message under construction, and a
  // reader that walks a message value by value.
  static void write(QByteArray& out, const ChannelValue& value);
  class Reader {
   public:
    explicit Reader(const QByteArray& bytes) : bytes_(bytes) {}
    Result<ChannelValue, ChannelCodecError> read();
    // Moves past n raw bytes (a header of the message); false when fewer are left.
    bool skip(std::size_t n) {
      if (n > static_cast<std::size_t>(bytes_.size()) - pos_) return false;
      pos_ += n;
      return true;
    }
    bool atEnd() const { return pos_ >= static_cast<std::size_t>(bytes_.size()); }
    std::size_t position() const { return pos_; }

   private:
    const QByteArray& bytes_;
    std::size_t pos_ = 0;
  };

  static constexpr int kMaxDepth = 256;
};

}  // namespace grv
