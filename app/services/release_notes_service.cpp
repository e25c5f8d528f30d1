#include "app/services/release_notes_service.h"

#include <QDebug>
#include <cctype>
#include <charconv>

#include "app/3_domain/core/text_util.h"
#include "app/utils/timeout_guard.h"
#include "platform/backend/backend_client.h"

namespace grv {
namespace {

using text::trim;

std::string textForm(const Json& value) { return value.is_string() ? value.get<std::string>() : value.dump(); }

std::optional<std::int64_t> parseInteger(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  std::int64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

}  // namespace

ReleaseNotesService::ReleaseNotesService(std::shared_ptr<ReleaseNotesSource> source, Scheduler& scheduler)
    : source_(std::move(source)), scheduler_(scheduler) {}

Task<std::optional<ReleaseNotes>> ReleaseNotesService::fetch(std::string lang) {
  Result<Json, std::string> rows = Json::array();
  try {
    // On time-out the answer is an empty list; the query itself is not cancelled.
    Task<Json> query = source_->select(ReleaseNotesSource::Query{});
    std::string label = "app_releases.select";
    Json none = Json::array();
    rows = co_await timeoutGuardOr<Json>(std::move(query), kTimeout, std::move(label), std::move(none), &scheduler_);
  } catch (const std::exception& e) {
    rows = fail(std::string(e.what()));
  } catch (...) {
    rows = fail(std::string("unknown error"));
  }
  if (!rows) {
    qDebug().noquote() << "[UPDATE] release notes unavailable:" << QString::fromStdString(rows.error());
    co_return std::nullopt;
  }
  if (!rows->is_array() || rows->empty()) co_return std::nullopt;
  auto notes = parse(rows->front(), lang);
  if (!notes) {
    qDebug().noquote() << "[UPDATE] release notes unavailable:" << QString::fromStdString(notes.error());
    co_return std::nullopt;
  }
  co_return std::move(*notes);
}

Result<std::optional<ReleaseNotes>, std::string> ReleaseNotesService::parse(const Json& row, const std::string& lang) {
  if (!row.is_object()) return fail(std::string("release row is not an object"));
  auto version = row.find("version");
  if (version == row.end() || version->is_null()) return std::optional<ReleaseNotes>();
  if (!version->is_string()) return fail("\"version\" is " + kindName(*version) + ", not a text");
  if (auto build = row.find("build_number");
      build != row.end() && !build->is_null() && !build->is_number_integer()) {
    return fail("\"build_number\" is " + kindName(*build) + ", not an integer");
  }

  std::vector<const Json*> translations;
  if (auto list = row.find("app_releases_i18n"); list != row.end() && list->is_array()) {
    for (const Json& entry : *list) {
      if (entry.is_object()) translations.push_back(&entry);
    }
  }
  auto withLang = [&](const std::string& code) -> const Json* {
    for (const Json* t : translations) {
      auto l = t->find("lang");
      if (l != t->end() && l->is_string() && l->get<std::string>() == code) return t;
    }
    return nullptr;
  };
  const Json* chosen = withLang(lang);
  if (!chosen) chosen = withLang("en");
  if (!chosen) chosen = withLang("de");

  ReleaseNotes notes;
  notes.version = version->get<std::string>();
  if (chosen) {
    if (auto title = chosen->find("title"); title != chosen->end() && title->is_string()) {
      notes.title = title->get<std::string>();
    }
    if (auto list = chosen->find("highlights"); list != chosen->end() && list->is_array()) {
      for (const Json& h : *list) {
        if (!h.is_object()) continue;
        auto text = h.find("text");
        if (text == h.end() || text->is_null()) continue;
        std::string trimmed = trim(textForm(*text));
        if (trimmed.empty()) continue;
        auto kind = h.find("kind");
        notes.highlights.push_back(
            {kind == h.end() || kind->is_null() ? std::string("improved") : textForm(*kind), std::move(trimmed)});
      }
    }
  }
  return std::optional<ReleaseNotes>(std::move(notes));
}

std::optional<std::array<std::int64_t, 4>> AppVersionSupport::parse(const std::optional<std::string>& version) {
  if (!version) return std::nullopt;
  const std::string text = trim(*version);
  const auto plus = text.find('+');
  std::string core = text.substr(0, plus);
  const std::string buildPart = plus == std::string::npos ? std::string() : text.substr(plus + 1);
  core = core.substr(0, core.find('-'));

  std::array<std::int64_t, 4> parts{0, 0, 0, 0};
  std::size_t start = 0;
  for (int i = 0; i < 3; ++i) {
    if (start > core.size()) break;  // fewer than three pieces: the rest count as 0
    const auto dot = core.find('.', start);
    const std::string piece = trim(std::string_view(core).substr(start, dot == std::string::npos ? std::string::npos : dot - start));
    auto value = parseInteger(piece);
    if (!value) return std::nullopt;
    parts[i] = *value;
    start = dot == std::string::npos ? core.size() + 1 : dot + 1;
  }
  const std::string build = trim(buildPart.substr(0, buildPart.find('-')));
  parts[3] = parseInteger(build).value_or(0);
  return parts;
}

bool AppVersionSupport::isOlderThan(const std::optional<std::string>& version) {
  auto parsed = parse(version);
  if (!parsed) return true;
  const auto minimum = *parse(std::string(kMinimumVersion));
  for (int i = 0; i < 4; ++i) {
    if ((*parsed)[i] != minimum[i]) return (*parsed)[i] < minimum[i];
  }
  return false;
}

}  // namespace grv

namespace grv {

Task<Json> BackendReleaseNotesSource::select(Query q) {
  auto client = client_;
  TableQuery query = client->from(q.table);
  query.select(q.select)
      .eq(q.publishedColumn, true)
      .contains(q.platformsColumn, Json::array({q.platform}))
      .order(q.orderColumn, /*ascending=*/false)
      .limit(q.limit);
  Json rows = co_await query.execute();
  co_return rows;
}

}  // namespace grv
