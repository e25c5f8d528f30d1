#include "platform/channel/channel_value.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <sstream>

namespace grv {

namespace {

enum Tag : std::uint8_t {
  kNull = 0,
  kTrue = 1,
  kFalse = 2,
  kInt32 = 3,
  kInt64 = 4,
  kDouble = 6,
  kString = 7,
  kBytes = 8,
  kList = 12,
  kMap = 13,
};

template <class T>
void putLittleEndian(QByteArray& out, T value) {
  using U = std::make_unsigned_t<T>;
  auto u = static_cast<U>(value);
  for (std::size_t i = 0; i < sizeof(T); ++i) out.append(static_cast<char>((u >> (8 * i)) & 0xff));
}

void putSize(QByteArray& out, std::size_t size) {
  if (size < 254) {
    out.append(static_cast<char>(size));
  } else if (size <= 0xffff) {
    out.append(static_cast<char>(254));
    putLittleEndian<std::uint16_t>(out, static_cast<std::uint16_t>(size));
  } else {
    out.append(static_cast<char>(255));
    putLittleEndian<std::uint32_t>(out, static_cast<std::uint32_t>(size));
  }
}

void align(QByteArray& out, std::size_t alignment) {
  while (static_cast<std::size_t>(out.size()) % alignment != 0) out.append('\0');
}

struct DecodeFailure {
  std::string message;
};

// Walks the buffer; every read checks the bytes left first.
class Cursor {
 public:
  Cursor(const QByteArray& bytes, std::size_t& pos) : data_(reinterpret_cast<const std::uint8_t*>(bytes.constData())), size_(static_cast<std::size_t>(bytes.size())), pos_(pos) {}

  std::size_t left() const { return size_ - pos_; }

  void need(std::size_t n, const char* what) const {
    if (n > left())
      throw DecodeFailure{std::string("message ends too early: ") + what + " needs " + std::to_string(n) +
                          " bytes at offset " + std::to_string(pos_) + ", " + std::to_string(left()) + " left"};
  }

  std::uint8_t byte(const char* what) {
    need(1, what);
    return data_[pos_++];
  }

  template <class T>
  T little(const char* what) {
    need(sizeof(T), what);
    std::make_unsigned_t<T> u = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) u |= static_cast<std::make_unsigned_t<T>>(data_[pos_ + i]) << (8 * i);
    pos_ += sizeof(T);
    return static_cast<T>(u);
  }

  std::size_t size(const char* what) {
    std::uint8_t first = byte(what);
    if (first < 254) return first;
    if (first == 254) return little<std::uint16_t>(what);
    return little<std::uint32_t>(what);
  }

  void skipPadding(std::size_t alignment) {
    std::size_t mod = pos_ % alignment;
    if (mod == 0) return;
    need(alignment - mod, "padding");
    pos_ += alignment - mod;
  }

  std::string_view take(std::size_t n, const char* what) {
    need(n, what);
    std::string_view v(reinterpret_cast<const char*>(data_ + pos_), n);
    pos_ += n;
    return v;
  }

  std::size_t position() const { return pos_; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t& pos_;
};

ChannelValue readValue(Cursor& c, int depth) {
  if (depth > StandardMessageCodec::kMaxDepth)
    throw DecodeFailure{"values nested deeper than " + std::to_string(StandardMessageCodec::kMaxDepth) + " levels"};
  std::size_t at = c.position();
  std::uint8_t tag = c.byte("a type tag");
  switch (tag) {
    case kNull: return ChannelValue();
    case kTrue: return ChannelValue(true);
    case kFalse: return ChannelValue(false);
    case kInt32: return ChannelValue(static_cast<int>(c.little<std::int32_t>("an int32")));
    case kInt64: return ChannelValue(static_cast<long>(c.little<std::int64_t>("an int64")));
    case kDouble: {
      c.skipPadding(8);
      auto bits = c.little<std::uint64_t>("a double");
      return ChannelValue(std::bit_cast<double>(bits));
    }
    case kString: {
      std::size_t n = c.size("a text size");
      return ChannelValue(std::string(c.take(n, "a text")));
    }
    case kBytes: {
      std::size_t n = c.size("a byte list size");
      auto raw = c.take(n, "a byte list");
      return ChannelValue(ByteList(raw.begin(), raw.end()));
    }
    case kList: {
      std::size_t n = c.size("a list size");
      c.need(n, "a list");  // every value takes at least one byte
      ChannelList list;
      list.reserve(n);
      for (std::size_t i = 0; i < n; ++i) list.push_back(readValue(c, depth + 1));
      return ChannelValue(std::move(list));
    }
    case kMap: {
      std::size_t n = c.size("a map size");
      c.need(2 * n, "a map");  // a key and a value take at least one byte each
      ChannelMap map;
      map.reserve(n);
      for (std::size_t i = 0; i < n; ++i) {
        ChannelValue key = readValue(c, depth + 1);
        ChannelValue value = readValue(c, depth + 1);
        map.emplace_back(std::move(key), std::move(value));
      }
      return ChannelValue(std::move(map));
    }
    default:
      throw DecodeFailure{"unknown type tag " + std::to_string(tag) + " at offset " + std::to_string(at)};
  }
}

}  // namespace

std::optional<bool> ChannelValue::asBool() const {
  if (auto* b = std::get_if<bool>(&v_)) return *b;
  return std::nullopt;
}

std::optional<std::int64_t> ChannelValue::asInt() const {
  if (auto* i = std::get_if<std::int32_t>(&v_)) return *i;
  if (auto* l = std::get_if<std::int64_t>(&v_)) return *l;
  return std::nullopt;
}

std::optional<double> ChannelValue::asNumber() const {
  if (auto i = asInt()) return static_cast<double>(*i);
  if (auto* d = std::get_if<double>(&v_)) return *d;
  return std::nullopt;
}

const std::string* ChannelValue::asString() const { return std::get_if<std::string>(&v_); }
const ByteList* ChannelValue::asBytes() const { return std::get_if<ByteList>(&v_); }
const ChannelList* ChannelValue::asList() const { return std::get_if<ChannelList>(&v_); }
const ChannelMap* ChannelValue::asMap() const { return std::get_if<ChannelMap>(&v_); }

const ChannelValue* ChannelValue::find(std::string_view key) const {
  const auto* map = asMap();
  if (!map) return nullptr;
  for (const auto& [k, v] : *map) {
    if (const auto* s = k.asString(); s && *s == key) return &v;
  }
  return nullptr;
}

std::string_view ChannelValue::kindName() const {
  static constexpr std::string_view names[] = {"null", "bool", "int32", "int64", "double",
                                               "string", "bytes", "list", "map"};
  return names[v_.index()];
}

std::string ChannelValue::debugString() const {
  std::ostringstream s;
  std::visit(
      [&](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::monostate>) s << "null";
        else if constexpr (std::is_same_v<T, bool>) s << (v ? "true" : "false");
        else if constexpr (std::is_same_v<T, std::string>) s << '"' << v << '"';
        else if constexpr (std::is_same_v<T, ByteList>) s << "bytes[" << v.size() << "]";
        else if constexpr (std::is_same_v<T, ChannelList>) {
          s << '[';
          for (std::size_t i = 0; i < v.size(); ++i) s << (i ? ", " : "") << v[i].debugString();
          s << ']';
        } else if constexpr (std::is_same_v<T, ChannelMap>) {
          s << '{';
          for (std::size_t i = 0; i < v.size(); ++i)
            s << (i ? ", " : "") << v[i].first.debugString() << ": " << v[i].second.debugString();
          s << '}';
        } else s << v;
      },
      v_);
  return s.str();
}

void StandardMessageCodec::write(QByteArray& out, const ChannelValue& value) {
  std::visit(
      [&](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::monostate>) {
          out.append(static_cast<char>(kNull));
        } else if constexpr (std::is_same_v<T, bool>) {
          out.append(static_cast<char>(v ? kTrue : kFalse));
        } else if constexpr (std::is_same_v<T, std::int32_t>) {
          out.append(static_cast<char>(kInt32));
          putLittleEndian(out, v);
        } else if constexpr (std::is_same_v<T, std::int64_t>) {
          out.append(static_cast<char>(kInt64));
          putLittleEndian(out, v);
        } else if constexpr (std::is_same_v<T, double>) {
          out.append(static_cast<char>(kDouble));
          align(out, 8);
          putLittleEndian(out, std::bit_cast<std::uint64_t>(v));
        } else if constexpr (std::is_same_v<T, std::string>) {
          out.append(static_cast<char>(kString));
          putSize(out, v.size());
          out.append(v.data(), static_cast<qsizetype>(v.size()));
        } else if constexpr (std::is_same_v<T, ByteList>) {
          out.append(static_cast<char>(kBytes));
          putSize(out, v.size());
          out.append(reinterpret_cast<const char*>(v.data()), static_cast<qsizetype>(v.size()));
        } else if constexpr (std::is_same_v<T, ChannelList>) {
          out.append(static_cast<char>(kList));
          putSize(out, v.size());
          for (const auto& item : v) write(out, item);
        } else if constexpr (std::is_same_v<T, ChannelMap>) {
          out.append(static_cast<char>(kMap));
          putSize(out, v.size());
          for (const auto& [k, item] : v) {
            write(out, k);
            write(out, item);
          }
        }
      },
      value.storage());
}

QByteArray StandardMessageCodec::encode(const ChannelValue& value) {
  QByteArray out;
  write(out, value);
  return out;
}

Result<ChannelValue, ChannelCodecError> StandardMessageCodec::Reader::read() {
  try {
    Cursor c(bytes_, pos_);
    return readValue(c, 0);
  } catch (const DecodeFailure& f) {
    return fail(ChannelCodecError{f.message});
  }
}

Result<ChannelValue, ChannelCodecError> StandardMessageCodec::decode(const QByteArray& bytes) {
  Reader reader(bytes);
  auto value = reader.read();
  if (value && !reader.atEnd())
    return fail(ChannelCodecError{"unexpected bytes after the value at offset " + std::to_string(reader.position())});
  return value;
}

}  // namespace grv
