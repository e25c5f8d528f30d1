#include "app/1_presentation/routes/deeplink_service.h"

#include <QUrl>
#include <QUrlQuery>
#include <algorithm>
#include <cctype>
#include <charconv>

#include "app/1_presentation/routes/router_gr.h"
#include "app/1_presentation/splash/splash_page.h"
#include "app/utils/redacted_link.h"
#include "platform/log/logger.h"
#include "platform/router/router.h"

namespace grv {

namespace {

// A link as the shapes read it: the host in lower case and the decoded path segments.
struct DeepLinkParts {
  std::string host;
  std::vector<std::string> segments;
};

DeepLinkParts deepLinkParts(std::string_view link) {
  const QUrl url(QString::fromUtf8(link.data(), static_cast<qsizetype>(link.size())).trimmed());
  DeepLinkParts parts;
  if (!url.isValid()) return parts;
  parts.host = url.host().toLower().toStdString();
  QString path = url.path(QUrl::FullyEncoded);
  if (path.startsWith('/')) path.remove(0, 1);
  if (path.isEmpty()) return parts;
  for (const QString& segment : path.split('/'))
    parts.segments.push_back(QUrl::fromPercentEncoding(segment.toUtf8()).toStdString());
  return parts;
}

bool sameWord(std::string_view text, std::string_view word) {
  return text.size() == word.size() && std::equal(text.begin(), text.end(), word.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) == b;
         });
}

bool isTwoLetterSegment(std::string_view segment) {
  return segment.size() == 2 && std::isalpha(static_cast<unsigned char>(segment[0])) &&
         std::isalpha(static_cast<unsigned char>(segment[1])) && static_cast<unsigned char>(segment[0]) < 0x80 &&
         static_cast<unsigned char>(segment[1]) < 0x80;
}

std::string trimmedSegment(std::string_view text) {
  auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return std::string(text);
}

// An integer with an optional sign, surrounding blanks allowed; anything else gives none.
std::optional<std::int64_t> deepLinkId(std::string_view text) {
  std::string trimmed = trimmedSegment(text);
  std::string_view digits = trimmed;
  if (!digits.empty() && digits.front() == '+') {
    digits.remove_prefix(1);
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) return std::nullopt;
  }
  if (digits.empty()) return std::nullopt;
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

std::vector<std::string> plantSegmentsOf(const DeepLinkParts& parts) {
  std::vector<std::string> segments = parts.segments;
  if (segments.size() >= 3 && sameWord(segments[0], "plants") && isTwoLetterSegment(segments[1]))
    segments.erase(segments.begin() + 1);
  return segments;
}

bool isPlantIndex(const DeepLinkParts& parts) {
  std::vector<std::string> kept;
  for (const auto& segment : parts.segments)
    if (!trimmedSegment(segment).empty()) kept.push_back(segment);
  if (parts.host == "plants") return kept.empty();
  if (kept.empty() || !sameWord(kept[0], "plants")) return false;
  return kept.size() == 1 || (kept.size() == 2 && isTwoLetterSegment(kept[1]));
}

std::optional<std::int64_t> gardenPlantIdIn(const DeepLinkParts& parts) {
  const auto& s = parts.segments;
  if (s.size() >= 2 && (sameWord(s[0], "gp") || sameWord(s[0], "gardenplant"))) {
    if (auto id = deepLinkId(s[1])) return id;
  }
  if ((parts.host == "gp" || parts.host == "gardenplant") && !s.empty()) return deepLinkId(s[0]);
  return std::nullopt;
}

std::optional<std::string> plantSlugIn(const DeepLinkParts& parts) {
  if (isPlantIndex(parts)) return std::nullopt;
  const std::vector<std::string> s = plantSegmentsOf(parts);
  std::string slug;
  if (s.size() >= 2 && sameWord(s[0], "plants")) slug = trimmedSegment(s[1]);
  else if (parts.host == "plants" && !parts.segments.empty()) slug = trimmedSegment(parts.segments[0]);
  if (slug.empty()) return std::nullopt;
  return slug;
}

std::optional<std::string> varietySlugIn(const DeepLinkParts& parts) {
  const std::vector<std::string> s = plantSegmentsOf(parts);
  std::string variety;
  if (s.size() >= 3 && sameWord(s[0], "plants")) variety = trimmedSegment(s[2]);
  else if (parts.host == "plants" && s.size() >= 2) variety = trimmedSegment(s[1]);
  if (variety.empty()) return std::nullopt;
  return variety;
}

std::optional<std::int64_t> publicGardenIdIn(const DeepLinkParts& parts) {
  const auto& s = parts.segments;
  if (s.size() >= 2 && sameWord(s[0], "publicgarden")) return deepLinkId(s[1]);
  if (parts.host == "publicgarden" && !s.empty()) return deepLinkId(s[0]);
  return std::nullopt;
}

// The top route's path parameter, absent when the top route has another name or lacks it ("" is
// absent too: an optional parameter that was not given).
std::optional<std::string> topRouteParam(const Router& router, std::string_view routeName, const char* param) {
  const PageRouteInfo* top = router.current();
  if (!top || top->name != routeName) return std::nullopt;
  auto it = top->rawPathParams.find(param);
  if (it == top->rawPathParams.end() || it->second.empty()) return std::nullopt;
  return it->second;
}

bool topRouteShowsId(const Router& router, std::string_view routeName, const char* param, std::int64_t id) {
  const auto shown = topRouteParam(router, routeName, param);
  return shown && deepLinkId(*shown) == id;
}

}  // namespace

DeeplinkService::DeeplinkService(Router& router, Stream<std::string> links) : router_(router), links_(std::move(links)) {}

DeeplinkService::~DeeplinkService() = default;

void DeeplinkService::init() {
  subscription_.cancel();
  if (!links_.isValid()) return;
  subscription_ = links_.listen([this](const std::string& link) { handleUri(link); },
                                [](std::exception_ptr error) {
                                  std::string what = "unknown failure";
                                  try {
                                    if (error) std::rethrow_exception(error);
                                  } catch (const std::exception& e) {
                                    what = e.what();
                                  } catch (...) {
                                  }
                                  logger().warning("The app's link stream failed", what);
                                });
}

void DeeplinkService::handleUri(std::string_view link) {
  logger().debug("DeepLink received (warm): " + redactedLink(link));
  if (const auto* splash = dynamic_cast<const SplashPage*>(router_.currentPage()); splash && !splash->hasNavigated()) {
    logger().debug("DeepLink left to the start page: " + redactedLink(link));
    return;
  }
  const DeepLinkParts parts = deepLinkParts(link);
  if (const auto id = gardenPlantIdIn(parts)) {
    if (topRouteShowsId(router_, GardenPlantDetailRoute::kName, "gardenPlantId", *id)) {
      logger().debug("GP " + std::to_string(*id) + " already shown — skip duplicate deep-link push");
      return;
    }
    (void)router_.push(GardenPlantDetailRoute(*id));
    return;
  }
  if (const auto slug = plantSlugIn(parts)) {
    const auto variety = varietySlugIn(parts);
    if (topRouteParam(router_, PlantDeepLinkRoute::kName, "latinSlug") == slug &&
        topRouteParam(router_, PlantDeepLinkRoute::kName, "varietySlug") == variety) {
      logger().debug("Plant " + *slug + " already shown — skip duplicate deep-link push");
      return;
    }
    if (variety) (void)router_.push(PlantVarietyDeepLinkRoute(*slug, *variety));
    else (void)router_.push(PlantDeepLinkRoute(*slug));
    return;
  }
  if (const auto id = publicGardenIdIn(parts)) {
    if (topRouteShowsId(router_, PublicGardenRoute::kName, "gardenId", *id)) {
      logger().debug("Public garden " + std::to_string(*id) + " already shown — skip duplicate");
      return;
    }
    (void)router_.push(PublicGardenRoute(*id));
    return;
  }
  if (isPlantIndex(parts)) {
    const PageRouteInfo* top = router_.current();
    if (top && top->name == SearchRoute::kName) {
      logger().debug("Plant search already shown — skip duplicate");
      return;
    }
    (void)router_.push(SearchRoute());
    return;
  }
  logger().debug("DeepLink unhandled (warm): " + redactedLink(link));
}

bool DeeplinkService::isOwnDeepLink(std::string_view link) const {
  const DeepLinkParts parts = deepLinkParts(link);
  return gardenPlantIdIn(parts) || plantSlugIn(parts) || isPlantIndex(parts) || publicGardenIdIn(parts);
}

bool DeeplinkService::isPlantIndexLink(std::string_view link) { return isPlantIndex(deepLinkParts(link)); }

std::optional<std::int64_t> DeeplinkService::gardenPlantIdOf(std::string_view link) {
  return gardenPlantIdIn(deepLinkParts(link));
}

std::optional<std::string> DeeplinkService::plantSlugOf(std::string_view link) { return plantSlugIn(deepLinkParts(link)); }

std::optional<std::string> DeeplinkService::varietySlugOf(std::string_view link) {
  return varietySlugIn(deepLinkParts(link));
}

std::optional<std::int64_t> DeeplinkService::publicGardenIdOf(std::string_view link) {
  return publicGardenIdIn(deepLinkParts(link));
}

bool DeeplinkService::hasKindWord(std::string_view link, std::string_view word) {
  const DeepLinkParts parts = deepLinkParts(link);
  return parts.host == word || (!parts.segments.empty() && sameWord(parts.segments[0], word));
}

std::optional<std::string> DeeplinkService::joinCodeOf(std::string_view link) {
  const DeepLinkParts parts = deepLinkParts(link);
  const auto& s = parts.segments;
  std::string code;
  if (parts.host == "join" && !s.empty()) {
    code = s[0];
  } else if (parts.host == "join") {
    const QUrl url(QString::fromUtf8(link.data(), static_cast<qsizetype>(link.size())).trimmed());
    code = QUrlQuery(url).queryItemValue("code", QUrl::FullyDecoded).toStdString();
  } else if (s.size() >= 2 && sameWord(s[0], "join")) {
    code = s[1];
  }
  code = trimmedSegment(code);
  if (code.empty()) return std::nullopt;
  return code;
}

std::vector<std::string> DeeplinkService::plantSegments(std::string_view link) {
  return plantSegmentsOf(deepLinkParts(link));
}

}  // namespace grv
