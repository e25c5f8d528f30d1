#include "app/1_presentation/garden/garden_creation_v2/garden_address_search.h"

#include <QString>
#include <QUrl>
#include <QUrlQuery>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>

#include "app/core/services/map_tokens.h"
#include "platform/di/service_locator.h"
#include "platform/http/http_client.h"
#include "platform/json/json.h"
#include "platform/log/logger.h"

namespace grv {

namespace {

constexpr auto kGeocoderTimeout = std::chrono::seconds(10);

struct AddressSearchState {
  std::optional<GardenAddressSearch::TestSetup> test;
  std::map<std::string, std::vector<AddressHit>> searches;
  std::map<std::string, ReverseAddress> reverses;
};

AddressSearchState& addressSearchState() {
  static AddressSearchState state;
  return state;
}

std::shared_ptr<HttpClient> geocoderHttp() {
  const auto& test = addressSearchState().test;
  if (test && test->http) return test->http;
  if (sl().isRegistered<HttpClient>()) return sl().get<HttpClient>();
  static auto own = std::make_shared<HttpClient>();
  return own;
}

// The shortest decimal text of a real.
std::string geocoderDecimal(double value) {
  char text[64];
  const auto end = std::to_chars(text, text + sizeof text, value);
  return std::string(text, end.ptr);
}

// A coordinate of a hit: a number, or a text that is a number; none otherwise.
std::optional<double> hitCoordinate(const Json& hit, const char* key) {
  auto it = hit.find(key);
  if (it == hit.end()) return std::nullopt;
  std::string text;
  if (it->is_number()) return it->get<double>();
  if (!it->is_string()) return std::nullopt;
  text = it->get<std::string>();
  const QString trimmed = QString::fromStdString(text).trimmed();
  bool ok = false;
  const double value = trimmed.toDouble(&ok);
  if (!ok || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<std::string> reverseAddressText(const Json& address, const char* key) {
  auto it = address.find(key);
  if (it == address.end() || it->is_null()) return std::nullopt;
  if (it->is_string()) return it->get<std::string>();
  return toJsonText(*it);
}

HttpRequest geocoderRequest(const std::string& address, const char* path, const QUrlQuery& query) {
  HttpRequest request;
  QUrl url(QString::fromStdString(address + path));
  url.setQuery(query);
  request.url = url;
  request.header("User-Agent", GardenAddressSearch::kUserAgent);
  request.timeout = kGeocoderTimeout;
  return request;
}

std::vector<AddressHit> readAddressHits(const QByteArray& body) {
  auto parsed = parseJsonText(std::string_view(body.constData(), static_cast<std::size_t>(body.size())));
  if (!parsed) throw std::runtime_error("the answer is " + parsed.error());
  const Json answer = std::move(*parsed);
  if (!answer.is_array()) throw std::runtime_error("the answer is not a list of places");
  std::vector<AddressHit> hits;
  for (const Json& place : answer) {
    if (!place.is_object()) continue;
    const auto lat = hitCoordinate(place, "lat");
    const auto lon = hitCoordinate(place, "lon");
    auto name = place.find("display_name");
    if (!lat || !lon || name == place.end() || !name->is_string()) continue;
    AddressHit hit;
    hit.displayName = name->get<std::string>();
    hit.point = LatLng{*lat, *lon};
    hits.push_back(std::move(hit));
  }
  return hits;
}

}  // namespace

std::optional<std::string> GardenAddressSearch::geocoderAddress() {
  const auto& test = addressSearchState().test;
  if (test) return test->address;
  return MapTokens::address(MapTokens::kGeocoderSetting);
}

std::string GardenAddressSearch::reverseKey(LatLng point) {
  char text[96];
  std::snprintf(text, sizeof text, "%.4f,%.4f", point.latitude, point.longitude);
  return text;
}

void GardenAddressSearch::setForTesting(std::optional<TestSetup> setup) {
  auto& state = addressSearchState();
  state.test = std::move(setup);
  state.searches.clear();
  state.reverses.clear();
}

Task<std::vector<AddressHit>> GardenAddressSearch::search(std::string query) {
  const std::string q = QString::fromStdString(query).trimmed().toStdString();
  if (QString::fromStdString(q).size() < 3) co_return std::vector<AddressHit>();
  if (auto cached = addressSearchState().searches.find(q); cached != addressSearchState().searches.end())
    co_return std::vector<AddressHit>(cached->second);
  try {
    const auto address = geocoderAddress();
    if (!address) throw std::runtime_error(std::string("no geocoder address (") + MapTokens::kGeocoderSetting + ")");
    QUrlQuery params;
    params.addQueryItem("q", QString::fromStdString(q));
    params.addQueryItem("format", "json");
    params.addQueryItem("limit", "5");
    HttpRequest request = geocoderRequest(*address, "/search", params);
    auto http = geocoderHttp();
    const HttpResponse response = co_await http->send(std::move(request));
    if (response.status != 200) {
      logger().info("Address search failed HTTP " + std::to_string(response.status));
      co_return std::vector<AddressHit>();
    }
    std::vector<AddressHit> hits = readAddressHits(response.body);
    addressSearchState().searches[q] = hits;
    logger().info("Address search '" + q + "' → " + std::to_string(hits.size()) + " hits");
    co_return hits;
  } catch (...) {
    logger().info("Address search exception for '" + q + "' → " + describeException(std::current_exception()));
  }
  co_return std::vector<AddressHit>();
}

Task<ReverseAddress> GardenAddressSearch::reverse(LatLng point) {
  const std::string key = reverseKey(point);
  if (auto cached = addressSearchState().reverses.find(key); cached != addressSearchState().reverses.end())
    co_return ReverseAddress(cached->second);
  try {
    const auto address = geocoderAddress();
    if (!address) throw std::runtime_error(std::string("no geocoder address (") + MapTokens::kGeocoderSetting + ")");
    QUrlQuery params;
    params.addQueryItem("lat", QString::fromStdString(geocoderDecimal(point.latitude)));
    params.addQueryItem("lon", QString::fromStdString(geocoderDecimal(point.longitude)));
    params.addQueryItem("format", "json");
    params.addQueryItem("addressdetails", "1");
    params.addQueryItem("zoom", "18");
    HttpRequest request = geocoderRequest(*address, "/reverse", params);
    auto http = geocoderHttp();
    const HttpResponse response = co_await http->send(std::move(request));
    if (response.status != 200) {
      logger().info("Reverse geocode failed HTTP " + std::to_string(response.status));
      co_return ReverseAddress();
    }
    const Json answer =
        parseJson(std::string_view(response.body.constData(), static_cast<std::size_t>(response.body.size()))).value_or(Json());
    if (!answer.is_object() || !answer.contains("address") || !answer["address"].is_object()) co_return ReverseAddress();
    const Json& details = answer["address"];
    ReverseAddress result;
    result.postalCode = reverseAddressText(details, "postcode");
    if (auto country = reverseAddressText(details, "country_code"))
      result.countryCode = QString::fromStdString(*country).toUpper().toStdString();
    addressSearchState().reverses[key] = result;
    logger().info("Reverse geocode " + key + " → " + result.postalCode.value_or("null") + " " +
                  result.countryCode.value_or("null"));
    co_return result;
  } catch (...) {
    logger().info("Reverse geocode exception for " + key + " → " + describeException(std::current_exception()));
  }
  co_return ReverseAddress();
}

}  // namespace grv
