#include "platform/prefs/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace grv {

namespace fs = std::filesystem;

namespace {

std::string errnoText(const std::string& what) { return what + ": " + std::strerror(errno); }

bool writeAll(int fd, std::string_view data) {
  std::size_t done = 0;
  while (done < data.size()) {
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

constexpr fs::perms kOwnerOnly = fs::perms::owner_read | fs::perms::owner_write;

}  // namespace

Result<void, std::string> writeFileAtomically(const fs::path& path, std::string_view data) {
  fs::path folder = path.parent_path();
  if (folder.empty()) folder = ".";
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) return fail("cannot create folder " + folder.string() + ": " + ec.message());

  std::string tmpl = path.string() + std::string(kTempFileInfix) + "XXXXXX";
  int fd = ::mkstemp(tmpl.data());  // mode 0600
  if (fd < 0) return fail(errnoText("cannot create temporary file for " + path.string()));
  auto failWith = [&](const std::string& what) {
    std::string error = errnoText(what);
    if (fd >= 0) ::close(fd);
    ::unlink(tmpl.c_str());
    return fail(std::move(error));
  };
  if (!writeAll(fd, data)) return failWith("cannot write " + tmpl);
  if (::fsync(fd) != 0) return failWith("cannot flush " + tmpl);
  int closed = ::close(fd);
  fd = -1;
  if (closed != 0) return failWith("cannot close " + tmpl);
  if (::rename(tmpl.c_str(), path.c_str()) != 0) return failWith("cannot replace " + path.string());
  int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (dirFd >= 0) {
    ::fsync(dirFd);  // best effort: the data itself is already on disk
    ::close(dirFd);
  }
  return {};
}

Result<std::optional<std::string>, std::string> readFileIfPresent(const fs::path& path) {
  std::error_code ec;
  const bool exists = fs::exists(path, ec);
  if (ec) return fail("cannot check " + path.string() + ": " + ec.message());
  if (!exists) return std::optional<std::string>();
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  if (in) text << in.rdbuf();
  if (!in || in.bad()) return fail("cannot read " + path.string());
  return std::optional<std::string>(text.str());
}

int removeStaleTempFiles(const fs::path& path) {
  const fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
  const std::string prefix = path.filename().string() + std::string(kTempFileInfix);
  std::error_code ec;
  fs::directory_iterator it(folder, ec), end;
  int removed = 0;
  for (; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!name.starts_with(prefix) || !it->is_regular_file(ec)) continue;
    std::error_code removeEc;
    if (fs::remove(it->path(), removeEc)) ++removed;
  }
  return removed;
}

Result<fs::path, std::string> keepCorruptCopy(const fs::path& path) {
  fs::path backup = path;
  backup += std::string(kCorruptBackupSuffix);
  std::error_code ec;
  fs::permissions(path, kOwnerOnly, ec);  // the copy shows no more than the store did (best effort)
  ec.clear();
  fs::remove(backup, ec);
  ec.clear();
  fs::rename(path, backup, ec);
  if (ec) {
    std::error_code copyEc;
    fs::copy_file(path, backup, fs::copy_options::overwrite_existing, copyEc);
    if (copyEc) return fail("cannot keep " + path.string() + " as " + backup.string() + ": " + ec.message());
    ec.clear();
    fs::remove(path, ec);
    if (ec) {
      fs::permissions(backup, kOwnerOnly, copyEc);
      return fail("kept a copy of " + path.string() + " but cannot remove it: " + ec.message());
    }
  }
  fs::permissions(backup, kOwnerOnly, ec);
  return backup;
}

}  // namespace grv
