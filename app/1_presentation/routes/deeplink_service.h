#pragma once
// DeeplinkService: opens the app's own links while the app runs ("warm" links; the link the app
// was started with is the start page's). Four kinds of link are the app's own, each in a path
// form (the app's web links: any host, the kind word as the first path segment) and a host form
// (the app's URL scheme: the kind word as the host):
//   garden plant   "/gp/17", "/gardenplant/17", "grovanthel://gp/17"        -> GardenPlantDetailRoute
//   plant          "/plants/<slug>[/<variety>]", "/plants/de/<slug>/<variety>" (a two-letter
//                  language segment is dropped), "grovanthel://plants/<slug>[/<variety>]"
//                                                  -> PlantDeepLinkRoute / PlantVarietyDeepLinkRoute
//   plant index    "/plants", "/plants/", "/plants/de", "grovanthel://plants"  -> SearchRoute
//   public garden  "/publicgarden/5", "grovanthel://publicgarden/5"           -> PublicGardenRoute
// Neither the scheme nor the web host is looked at, so any link with these paths counts as the
// app's own. Host names and the kind word are compared without regard to case; slugs are trimmed
// and keep their case; an id that does not read as an integer makes the shape not match.
//
// A warm link is pushed on top of the stack, unless the top page already shows it (the same
// garden plant, plant without variety, public garden, or the plant search): a link that comes
// twice opens one page. Links that are not the app's own are left alone (isOwnDeepLink answers
// false, so texts with links open them outside). Log lines show links through redactedLink.
// While the start page is on top and has not navigated, it takes the links itself (it replaces
// itself with the link's page): handleUri leaves them alone then.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/async/stream.h"

namespace grv {

class Router;

class DeeplinkService {
 public:
  // `router` (the app's router) must outlive the service. `links`: the links that reach the app
  // while it runs (AppLinks::received()).
  DeeplinkService(Router& router, Stream<std::string> links);
  ~DeeplinkService();
  DeeplinkService(const DeeplinkService&) = delete;
  DeeplinkService& operator=(const DeeplinkService&) = delete;

  // Routes every link of the stream from now on through handleUri; a second call replaces the
  // first subscription. Failures of the stream are logged and the subscription stays.
  void init();
  // Opens one warm link as described at the top.
  void handleUri(std::string_view link);
  // Whether the link is one of the four kinds above.
  bool isOwnDeepLink(std::string_view link) const;

  // The link shapes, also for the start page.
  static bool isPlantIndexLink(std::string_view link);
  static std::optional<std::int64_t> gardenPlantIdOf(std::string_view link);
  static std::optional<std::string> plantSlugOf(std::string_view link);
  static std::optional<std::string> varietySlugOf(std::string_view link);
  static std::optional<std::int64_t> publicGardenIdOf(std::string_view link);
  // Whether the host or the first path segment is `word` (lower case), regardless of case:
  // hasKindWord("grovanthel://GP/x", "gp") and hasKindWord("https://site/gp/x", "gp") are true.
  static bool hasKindWord(std::string_view link, std::string_view word);
  // The code of a referral join link, trimmed: host "join" with its first path segment, or
  // without one its query parameter "code"; or the first segment "join" with the second one.
  // None when the link is not a join link or the code is blank.
  static std::optional<std::string> joinCodeOf(std::string_view link);
  // The path segments (a trailing "/" gives an empty last one), with a two-letter language
  // segment after "plants" dropped when at least three segments are there.
  static std::vector<std::string> plantSegments(std::string_view link);

 private:
  Router& router_;
  Stream<std::string> links_;
  Subscription subscription_;
};

}  // namespace grv
