#include "platform/map/disk_tile_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <algorithm>
#include <atomic>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <vector>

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

timespec tileTimespec(DateTime t) {
  const std::int64_t us = t.microsecondsSinceEpoch();
  std::int64_t seconds = us / 1000000;
  std::int64_t rest = us % 1000000;
  if (rest < 0) {
    --seconds;
    rest += 1000000;
  }
  timespec out{};
  out.tv_sec = static_cast<time_t>(seconds);
  out.tv_nsec = static_cast<long>(rest * 1000);
  return out;
}

std::int64_t tileTimespecUs(const timespec& t) {
  return static_cast<std::int64_t>(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

}  // namespace

// Shared with the work on the executor: the sweep of interrupted writes, and when to trim.
struct DiskTileStore::Shared {
  std::once_flag swept;
  std::mutex trimming;                      // one trim at a time
  std::atomic<std::uint64_t> writtenSinceTrim{0};
  std::atomic<bool> trimmedOnce{false};
};

DiskTileStore::DiskTileStore(fs::path folder, BackgroundExecutor executor)
    : DiskTileStore(std::move(folder), Options(), executor) {}

DiskTileStore::DiskTileStore(fs::path folder, Options options, BackgroundExecutor executor)
    : folder_(std::move(folder)), options_(options), executor_(executor), shared_(std::make_shared<Shared>()) {}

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
  // Fetched and last used at the fetch time (a trim reads them from the file's times).
  const timespec times[2] = {tileTimespec(tile.fetchedAt), tileTimespec(tile.fetchedAt)};
  ::utimensat(AT_FDCWD, temp.c_str(), times, 0);
  if (::rename(temp.c_str(), file.c_str()) != 0) {
    const std::string error = tileErrnoText("cannot replace " + file.string());
    ::unlink(temp.c_str());
    throw std::runtime_error(error);
  }
}

void DiskTileStore::markTileFileUsed(const fs::path& file, DateTime now) {
  const timespec times[2] = {tileTimespec(now), timespec{0, UTIME_OMIT}};
  ::utimensat(AT_FDCWD, file.c_str(), times, 0);
}

TileFolderTrim DiskTileStore::trimTileFolder(const fs::path& folder, std::string_view suffix, std::uint64_t maxBytes,
                                             std::optional<Duration> maxAge, DateTime now) {
  struct Found {
    fs::path path;
    std::uint64_t bytes = 0;
    std::int64_t usedUs = 0;
  };
  TileFolderTrim out;
  std::vector<Found> kept;
  const std::int64_t nowUs = now.microsecondsSinceEpoch();
  std::error_code ec;
  fs::directory_iterator it(folder, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() < suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) continue;
    struct stat info {};
    if (::lstat(it->path().c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    const auto bytes = static_cast<std::uint64_t>(info.st_size);
    const std::int64_t fetchedUs = tileTimespecUs(info.st_mtim);
    if (maxAge && nowUs - fetchedUs >= maxAge->count()) {
      std::error_code removeEc;
      if (fs::remove(it->path(), removeEc)) {
        ++out.expired;
        continue;
      }
    }
    // A file read since it was written counts from its last read; else from its fetch.
    kept.push_back({it->path(), bytes, std::max(tileTimespecUs(info.st_atim), fetchedUs)});
    out.bytesLeft += bytes;
  }
  if (out.bytesLeft <= maxBytes) return out;
  std::sort(kept.begin(), kept.end(), [](const Found& a, const Found& b) { return a.usedUs < b.usedUs; });
  for (const Found& f : kept) {
    if (out.bytesLeft <= maxBytes) break;
    std::error_code removeEc;
    if (!fs::remove(f.path, removeEc)) continue;
    ++out.dropped;
    out.bytesLeft -= f.bytes;
  }
  return out;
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
  Scheduler& clock = options_.clock ? *options_.clock : scheduler();
  auto work = [file = fileFor(key), folder = folder_, shared = shared_, maxAge = options_.maxAge, now = clock.now()] {
    std::call_once(shared->swept, [&] { removeInterruptedWrites(folder); });
    std::optional<StoredTile> tile = readTileFile(file);
    if (!tile) return tile;
    if (maxAge && now - tile->fetchedAt >= *maxAge) {
      std::error_code ec;
      fs::remove(file, ec);  // expired: gone, and a miss
      return std::optional<StoredTile>();
    }
    markTileFileUsed(file, now);
    return tile;
  };
  return executor_.run(std::move(work));
}

Task<void> DiskTileStore::set(std::string key, StoredTile tile) {
  Scheduler& clock = options_.clock ? *options_.clock : scheduler();
  auto work = [file = fileFor(key), folder = folder_, shared = shared_, options = options_, now = clock.now(),
               tile = std::move(tile)] {
    std::call_once(shared->swept, [&] { removeInterruptedWrites(folder); });
    writeTileFile(file, tile);
    markTileFileUsed(file, now);
    const auto written = static_cast<std::uint64_t>(tile.body.size()) + kTileHeaderSize;
    const bool due = shared->writtenSinceTrim.fetch_add(written) + written >= options.maxBytes / 16 ||
                     !shared->trimmedOnce.exchange(true);
    if (!due) return;
    std::unique_lock lock(shared->trimming, std::try_to_lock);
    if (!lock.owns_lock()) return;  // another write is trimming
    shared->writtenSinceTrim = 0;
    trimTileFolder(folder, kTileSuffix, options.maxBytes, options.maxAge, now);
  };
  return executor_.run(std::move(work));
}

Task<void> DiskTileStore::remove(std::string key) {
  auto work = [file = fileFor(key)] {
    std::error_code ec;
    fs::remove(file, ec);
    if (ec) throw std::runtime_error("cannot remove " + file.string() + ": " + ec.message());
  };
  return executor_.run(std::move(work));
}

Task<TileFolderTrim> DiskTileStore::trim() {
  Scheduler& clock = options_.clock ? *options_.clock : scheduler();
  auto work = [folder = folder_, shared = shared_, options = options_, now = clock.now()] {
    std::lock_guard lock(shared->trimming);
    shared->writtenSinceTrim = 0;
    return trimTileFolder(folder, kTileSuffix, options.maxBytes, options.maxAge, now);
  };
  return executor_.run(std::move(work));
}

}  // namespace grv::map
