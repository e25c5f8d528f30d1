#include "platform/prefs/owner_only.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace grv {

namespace fs = std::filesystem;

namespace {

std::string ownerOnlyError(const std::string& what, const fs::path& path) {
  return what + " " + path.string() + ": " + std::strerror(errno);
}

constexpr mode_t kOwnerBits = S_IRWXU;

}  // namespace

Result<void, std::string> restrictToOwner(const fs::path& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) {
    if (errno == ENOENT) return {};
    return fail(ownerOnlyError("cannot look at", path));
  }
  if (S_ISLNK(st.st_mode) || (st.st_mode & (S_IRWXG | S_IRWXO)) == 0) return {};
  // AT_SYMLINK_NOFOLLOW: a link put in its place meanwhile is refused, never followed.
  if (::fchmodat(AT_FDCWD, path.c_str(), st.st_mode & kOwnerBits, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno == EOPNOTSUPP) return {};  // became a link
    return fail(ownerOnlyError("cannot take group and other access from", path));
  }
  return {};
}

Result<void, std::string> makeOwnerOnlyFolder(const fs::path& folder) {
  std::error_code ec;
  if (folder.has_parent_path()) fs::create_directories(folder.parent_path(), ec);
  if (::mkdir(folder.c_str(), 0700) == 0) {
    // The umask only takes bits away; a folder of the owner needs all three of the owner's.
    if (::chmod(folder.c_str(), 0700) != 0) return fail(ownerOnlyError("cannot set the mode of", folder));
    return {};
  }
  if (errno != EEXIST) return fail(ownerOnlyError("cannot create", folder));
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0) return fail(ownerOnlyError("cannot look at", folder));
  if (!S_ISDIR(st.st_mode)) return fail("cannot use " + folder.string() + ": it is not a folder");
  if ((st.st_mode & (S_IRWXG | S_IRWXO)) == 0) return {};
  if (::chmod(folder.c_str(), st.st_mode & kOwnerBits) != 0)
    return fail(ownerOnlyError("cannot take group and other access from", folder));
  return {};
}

Result<void, std::string> makeDatabaseFilesOwnerOnly(const std::string& path) {
  if (path.empty() || path == ":memory:" || path.starts_with("file:")) return {};
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd >= 0) {
    const int changed = ::fchmod(fd, 0600);  // independent of the umask
    const int savedErrno = errno;
    ::close(fd);
    errno = savedErrno;
    if (changed != 0) return fail(ownerOnlyError("cannot set the mode of", path));
    return {};
  }
  if (errno != EEXIST) return fail(ownerOnlyError("cannot create", path));
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
    if (auto fixed = restrictToOwner(path + suffix); !fixed) return fixed;
  }
  return {};
}

}  // namespace grv
