#include "app/4_infrastructure/datasources/sign_url_middleware.h"

#include <map>
#include <set>

#include "app/3_domain/core/map_reader.h"
#include "app/utils/timeout_guard.h"
#include "platform/backend/backend_client.h"
#include "platform/json/json.h"
#include "platform/log/logger.h"

namespace grv {

namespace {

bool isWebAddress(const std::string& name) { return name.starts_with("http://") || name.starts_with("https://"); }

// The pieces of a column value, split at every "," (empty pieces kept).
std::vector<std::string> namePieces(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (true) {
    const auto comma = text.find(',', start);
    out.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) return out;
    start = comma + 1;
  }
}

// Signs the paths in consecutive slices of at most `chunk`, one request per slice, one after
// another; the results in path order. A slice that fails or runs over 15 s fails the whole.
Task<std::vector<SignedUrl>> signChunked(std::shared_ptr<BackendClient> client, std::vector<std::string> paths,
                                         std::size_t chunk) {
  std::vector<SignedUrl> out;
  for (std::size_t start = 0; start < paths.size(); start += chunk) {
    const std::size_t end = std::min(start + chunk, paths.size());
    std::vector<std::string> slice(paths.begin() + static_cast<std::ptrdiff_t>(start),
                                   paths.begin() + static_cast<std::ptrdiff_t>(end));
    const std::string label = std::string("storage.createSignedUrls(") + kPlantImagesBucket + ", " +
                              std::to_string(slice.size()) + " paths)";
    Task<std::vector<SignedUrl>> request =
        client->storage(kPlantImagesBucket).createSignedUrls(std::move(slice), kPlantImageUrlSeconds);
    Task<std::vector<SignedUrl>> guarded = timeoutGuard<std::vector<SignedUrl>>(
        std::move(request), std::chrono::seconds(15), label, {}, &client->scheduler());
    std::vector<SignedUrl> signedSlice = co_await std::move(guarded);
    for (auto& one : signedSlice) out.push_back(std::move(one));
  }
  co_return out;
}

std::string errorTextOf(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown error";
  }
}

}  // namespace

const std::vector<std::string>& plantImageColumns() {
  static const std::vector<std::string> columns = {"image_card",  "image_bark",  "image_habitat",
                                                   "image_leaf",  "image_blossom_feminine",
                                                   "image_blossom_masculine", "image_fruit", "image_fruit_tree"};
  return columns;
}

std::string plantImagePath(const Json& row, const std::string& column, const std::string& name) {
  return MapReader(row).textForm("id") + "/" + column + "/" + name;
}

Task<std::vector<Json>> signUrlMiddleWare(std::shared_ptr<BackendClient> client, std::vector<Json> rows,
                                          std::vector<std::string> columns, PlantImagePath path) {
  // 1. The distinct paths, in the order first named.
  std::vector<std::string> paths;
  std::set<std::string> seen;
  std::set<std::string> notText;
  for (const auto& row : rows) {
    for (const auto& column : columns) {
      const Json* value = field(row, column);
      if (!value) continue;
      if (!value->is_string()) {
        notText.insert(column);
        continue;
      }
      for (const auto& name : namePieces(value->get<std::string>())) {
        if (isWebAddress(name)) continue;
        std::string p = path(row, column, name);
        if (seen.insert(p).second) paths.push_back(std::move(p));
      }
    }
  }
  for (const auto& column : notText)
    logger().error("Plant image column " + column + " holds no text; its pictures are left out");
  logger().debug("Number of Paths in Plants: " + std::to_string(paths.size()));

  // 2. Sign them: in batches of 200, else once more in batches of 50.
  std::vector<SignedUrl> results;
  if (!paths.empty()) {
    std::exception_ptr firstError;
    try {
      results = co_await signChunked(client, paths, 200);
    } catch (...) {
      firstError = std::current_exception();
    }
    if (firstError) {
      logger().debug("Signing " + std::to_string(paths.size()) + " paths in bucket " + kPlantImagesBucket +
                     " failed (" + errorTextOf(firstError) + "); retrying in chunks of 50");
      results.clear();
      std::exception_ptr secondError;
      try {
        results = co_await signChunked(client, paths, 50);
      } catch (...) {
        secondError = std::current_exception();
      }
      if (secondError) {
        logger().error("Signing " + std::to_string(paths.size()) + " plant image paths failed; the plants are shown "
                       "without those pictures",
                       errorTextOf(secondError));
        results.clear();
      }
    }
  }

  // 3. The lookup, and what could not be signed.
  std::map<std::string, std::string> signedByPath;
  std::size_t failures = 0;
  std::vector<std::string> firstErrors;
  for (const auto& r : results) {
    if (r.signedUrl && !r.signedUrl->empty() && !r.path.empty()) {
      signedByPath.emplace(r.path, *r.signedUrl);
    } else {
      ++failures;
      const std::string text = r.error.value_or("no address");
      if (firstErrors.size() < 3 && std::find(firstErrors.begin(), firstErrors.end(), text) == firstErrors.end())
        firstErrors.push_back(text);
    }
  }
  if (failures > 0) {
    std::string joined;
    for (const auto& e : firstErrors) joined += (joined.empty() ? "" : " | ") + e;
    logger().debug(std::to_string(failures) + " of " + std::to_string(paths.size()) +
                   " plant image paths could not be signed and were skipped: " + joined);
  }

  // 4. The addresses into the rows.
  for (auto& row : rows) {
    for (const auto& column : columns) {
      const Json* value = field(row, column);
      if (!value || !value->is_string()) continue;
      std::string urls;
      for (const auto& name : namePieces(value->get<std::string>())) {
        std::string url;
        if (isWebAddress(name)) {
          url = name;
        } else if (auto it = signedByPath.find(path(row, column, name)); it != signedByPath.end()) {
          url = it->second;
        } else {
          continue;
        }
        urls += (urls.empty() ? "" : ",") + url;
      }
      row[column + "_url"] = std::move(urls);
    }
  }
  co_return rows;
}

}  // namespace grv
