#pragma once
// Release notes of the newest published release, in the user's language with fallbacks, and the
// comparison of an app version with the minimum version that can show image attachments.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/async/scheduler.h"
#include "platform/async/task.h"
#include "platform/json/json_fwd.h"
#include "platform/result/result.h"

namespace grv {

struct ReleaseHighlight {
  std::string kind;  // "improved" when the stored entry has none
  std::string text;  // trimmed, never empty
  bool operator==(const ReleaseHighlight&) const = default;
};

struct ReleaseNotes {
  std::string version;
  std::optional<std::string> title;
  std::vector<ReleaseHighlight> highlights;
  bool operator==(const ReleaseNotes&) const = default;
};

// The read of the table "app_releases" (through the backend client).
class ReleaseNotesSource {
 public:
  struct Query {
    std::string table = "app_releases";
    std::string select = "version, build_number, version_key, app_releases_i18n(lang, title, highlights)";
    std::string publishedColumn = "is_published";  // eq true
    std::string platformsColumn = "platforms";     // contains ["android"]
    std::string platform = "android";
    std::string orderColumn = "version_key";       // descending
    int limit = 1;
  };
  virtual ~ReleaseNotesSource() = default;
  // The matching rows as a JSON list; throws on a network or backend failure.
  virtual Task<Json> select(Query query) = 0;
};

class BackendClient;

// The read over the backend client: the newest published release for the platform with its
// translations.
class BackendReleaseNotesSource : public ReleaseNotesSource {
 public:
  explicit BackendReleaseNotesSource(std::shared_ptr<BackendClient> client) : client_(std::move(client)) {}
  Task<Json> select(Query query) override;

 private:
  std::shared_ptr<BackendClient> client_;
};

class ReleaseNotesService {
 public:
  static constexpr std::chrono::seconds kTimeout{8};

  ReleaseNotesService(std::shared_ptr<ReleaseNotesSource> source, Scheduler& scheduler);

  // The newest published notes for `lang`, or none (no row, a time-out after 8 s, any error).
  Task<std::optional<ReleaseNotes>> fetch(std::string lang);

  // Reads one row: none when "version" is missing; an error when the row is unreadable (a
  // "version" that is not a text, a "build_number" that is not an integer).
  static Result<std::optional<ReleaseNotes>, std::string> parse(const Json& row, const std::string& lang);

 private:
  std::shared_ptr<ReleaseNotesSource> source_;
  Scheduler& scheduler_;
};

struct AppVersionSupport {
  // The version from which image attachments are shown.
  static constexpr const char* kMinimumVersion = "2.0.0+105";
  // True when the version is older than the minimum, or cannot be read.
  static bool isOlderThan(const std::optional<std::string>& version);
  // major, minor, patch, build; none when a core piece is not an integer.
  static std::optional<std::array<std::int64_t, 4>> parse(const std::optional<std::string>& version);
};

}  // namespace grv
