#include "platform/map/disk_tile_store.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <mutex>
#include <stdexcept>

#include <QCryptographicHash>

namespace grv::map {

namespace fs = std::filesystem;

namespace {

// File layout: the mark, then the fetch time (microseconds since the epoch) and the body's
// length, each 8 bytes little-endian, then the body.
constexpr char kTileFileMark[8] = {'G', 'R', 'V', 'T', 'I', 'L', 'E', '1'};
constexpr std::size_t kTileHeaderSize = sizeof kTileFileMark + 16;
constexpr std::string_view kTileTempInfix = ".tmp-";
constexpr std::string_view kTileSuffix = ".tile";

void putInt64(std::string& out, std::int64_t v) {
  auto u = static_cast<std::uint64_t>(v);
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((u >> (8 * i)) & 0xff));
}

std::int64_t takeInt64(const char* p) {
  std::uint64_t u = 0;
  for (int i = 7; i >= 0; --i) u = (u << 8) | static_cast<unsigned char>(p[i]);
  return static_cast<std::int64_t>(u);
}

std::string tileErrnoText(const std::string& what) { return what + ": " + std::strerror(errno); }

bool writeAllTo(int fd, const char* data, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd, data + done, size - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

DiskTileStore::DiskTileStore(fs::path folder, BackgroundExecutor executor)
    : folder_(std::move(folder)), executor_(executor) {}

fs::path DiskTileStore::fileFor(const std::string& key) const {
  const QByteArray hash =
      QCryptographicHash::hash(QByteArray::fromStdString(key), QCryptographicHash::Sha256).toHex();
  return folder_ / (hash.toStdString() + std::string(kTileSuffix));
}

std::optional<StoredTile> DiskTileStore::readTileFile(const fs::path& file) {
  std::error_code ec;
  if (!fs::exists(file, ec)) {
    if (ec) throw std::runtime_error("cannot check " + file.string() + ": " + ec.message());
    return std::nullopt;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + file.string());
  char header[kTileHeaderSize];
  if (!in.read(header, sizeof header) || std::memcmp(header, kTileFileMark, sizeof kTileFileMark) != 0) {
    return std::nullopt;  // not a tile file (or cut short): a miss
  }
  const std::int64_t fetchedUs = takeInt64(header + 8);
  const std::int64_t length = takeInt64(header + 16);
  const auto fileSize = fs::file_size(file, ec);
  if (ec || length < 0 || static_cast<std::uint64_t>(length) + kTileHeaderSize != fileSize) return std::nullopt;
  QByteArray body(static_cast<qsizetype>(length), Qt::Uninitialized);
  if (!in.read(body.data(), static_cast<std::streamsize>(length))) return std::nullopt;
  return StoredTile{std::move(body), DateTime::fromMicrosecondsSinceEpoch(fetchedUs, true)};
}

void DiskTileStore::writeTileFile(const fs::path& file, const StoredTile& tile) {
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  if (ec) throw std::runtime_error("cannot create " + file.parent_path().string() + ": " + ec.message());
  std::string header(kTileFileMark, sizeof kTileFileMark);
  putInt64(header, tile.fetchedAt.microsecondsSinceEpoch());
  putInt64(header, tile.body.size());
  std::string temp = file.string() + std::string(kTileTempInfix) + "XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) throw std::runtime_error(tileErrnoText("cannot create a temporary file for " + file.string()));
  // No fsync: a cache may lose its latest tiles in a power cut; what it keeps is checked
  // (header, length, and the layer decodes it) before it is shown.
  const bool written = writeAllTo(fd, header.data(), header.size()) &&
                       writeAllTo(fd, tile.body.constData(), static_cast<std::size_t>(tile.body.size()));
  const std::string writeError = written ? std::string() : tileErrnoText("cannot write " + temp);
  const bool closed = ::close(fd) == 0;
  if (!written || !closed) {
    ::unlink(temp.c_str());
    throw std::runtime_error(written ? tileErrnoText("cannot close " + temp) : writeError);
  }
  if (::rename(temp.c_str(), file.c_str()) != 0) {
    const std::string error = tileErrnoText("cannot replace " + file.string());
    ::unlink(temp.c_str());
    throw std::runtime_error(error);
  }
}

int DiskTileStore::removeInterruptedWrites(const fs::path& folder) {
  std::error_code ec;
  fs::directory_iterator it(folder, ec), end;
  int removed = 0;
  for (; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.find(std::string(kTileSuffix) + std::string(kTileTempInfix)) == std::string::npos) continue;
    std::error_code removeEc;
    if (fs::remove(it->path(), removeEc)) ++removed;
  }
  return removed;
}

Task<std::optional<StoredTile>> DiskTileStore::get(std::string key) {
  auto work = [file = fileFor(key), folder = folder_, swept = swept_] {
    std::call_once(*swept, [&] { removeInterruptedWrites(folder); });
    return readTileFile(file);
  };
  return executor_.run(std::move(work));
}

Task<void> DiskTileStore::set(std::string key, StoredTile tile) {
  auto work = [file = fileFor(key), folder = folder_, swept = swept_, tile = std::move(tile)] {
    std::call_once(*swept, [&] { removeInterruptedWrites(folder); });
    writeTileFile(file, tile);
  };
  return executor_.run(std::move(work));
}

}  // namespace grv::map
