#pragma once
// Table entries for route objects: an entry takes the route class's name, its path and a page
// factory that receives the route's arguments (read from the route object, or rebuilt from the
// path when the route was opened by path).
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "app/1_presentation/core/navigation/page_frames.h"
#include "app/1_presentation/routes/placeholder_page.h"
#include "app/1_presentation/routes/router_gr.h"
#include "platform/router/router.h"

namespace grv {

template <class Args>
struct PageFactoryOf {
  using type = std::function<QWidget*(const Args&)>;
};
template <>
struct PageFactoryOf<void> {
  using type = std::function<QWidget*()>;
};
template <class R>
using PageFactoryFor = typename PageFactoryOf<typename R::Args>::type;

struct RouteEntryOptions {
  bool initial = false;
  std::vector<std::shared_ptr<RouteGuard>> guards;
};

template <class R>
RouteEntry routeEntry(std::optional<std::string> path, PageFactoryFor<R> factory, RouteEntryOptions options = {}) {
  RouteEntry entry;
  entry.name = R::kName;
  entry.path = std::move(path);
  entry.initial = options.initial;
  entry.guards = std::move(options.guards);
  if constexpr (requires { R::kSecretParams; }) {
    for (const char* name : R::kSecretParams) entry.secretParams.insert(name);
  }
  entry.builder = [factory = std::move(factory)](const RouteData& data) -> Result<QWidget*, RouteError> {
    if constexpr (std::is_void_v<typename R::Args>) {
      return factory();
    } else {
      auto args = R::argsFrom(data);
      if (!args) return fail(args.error());
      return factory(*args);
    }
  };
  return entry;
}

// The garden (and garden plant) a route's arguments name, for the frame of its page.
template <class Args>
FrameSubject frameSubjectOf(const Args& args) {
  FrameSubject subject;
  if constexpr (requires { { args.gardenId } -> std::convertible_to<std::int64_t>; }) subject.gardenId = args.gardenId;
  if constexpr (requires { { args.garden } -> std::convertible_to<std::shared_ptr<const Garden>>; }) {
    subject.garden = args.garden;
  }
  if constexpr (requires { { args.gardenPlant } -> std::convertible_to<std::shared_ptr<const GardenPlant>>; }) {
    subject.gardenPlant = args.gardenPlant;
  }
  return subject;
}

// The page of a route whose screen is not built yet: a page that names the screen, framed with
// its navigation when it is a top-level page.
template <class R>
PageFactoryFor<R> placeholder() {
  if constexpr (std::is_void_v<typename R::Args>) {
    return [] { return makeFramedPlaceholderPage(QString::fromLatin1(R::kPage), {}, {}); };
  } else {
    return [](const typename R::Args& args) {
      return makeFramedPlaceholderPage(QString::fromLatin1(R::kPage), QString::fromStdString(argsText(args)),
                                       frameSubjectOf(args));
    };
  }
}

}  // namespace grv
