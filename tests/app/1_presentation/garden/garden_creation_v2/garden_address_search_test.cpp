// The address search against a geocoder on 127.0.0.1; the client's time-outs run on virtual time.
#include <gtest/gtest.h>

#include "app/1_presentation/garden/garden_creation_v2/garden_address_search.h"
#include "event_loop_support.h"
#include "local_http_server_support.h"
#include "platform/async/scheduler.h"
#include "platform/http/http_client.h"

namespace grv {
namespace {

using testing::LocalServer;
using testing::Received;

struct Geocoder {
  std::shared_ptr<FakeScheduler> time = std::make_shared<FakeScheduler>();
  std::shared_ptr<HttpClient> http{new HttpClient(*time), [keep = time](HttpClient* c) { delete c; }};
  LocalServer server;
  // path without query -> reply (nullopt: never answer)
  std::function<std::optional<std::string>(const Received&)> reply;

  Geocoder() {
    server.answer = [this](const Received& r) { return reply(r); };
    GardenAddressSearch::setForTesting(GardenAddressSearch::TestSetup{server.url("").toString().toStdString(), http});
  }
  ~Geocoder() {
    server.close();
    GardenAddressSearch::setForTesting(std::nullopt);
  }

  template <class T>
  T finish(Task<T> task) {
    auto out = std::make_shared<std::optional<T>>();
    auto pending = std::make_shared<Task<T>>(std::move(task));
    spawnFn([pending, out]() -> Task<void> { *out = co_await std::move(*pending); });
    EXPECT_TRUE(spinUntil([&] { return out->has_value(); }));
    return out->value_or(T());
  }
  std::vector<AddressHit> search(const std::string& q) { return finish(GardenAddressSearch::search(q)); }
  ReverseAddress reverse(double lat, double lng) { return finish(GardenAddressSearch::reverse(LatLng{lat, lng})); }
};

std::optional<std::string> jsonReply(const std::string& body) {
  return LocalServer::reply(200, body, "", "application/json");
}

const char* const kPlaces =
    R"([{"lat":"52.5170365","lon":"13.3888599","display_name":"Berlin, Deutschland"},)"
    R"({"lat":48.1371,"lon":11.5754,"display_name":"München"},)"
    R"({"lat":"1.5","lon":"2.5"},)"
    R"({"lat":"north","lon":"2.5","display_name":"Nowhere"}])";

TEST(GardenAddressSearch, ShortTextsSendNothingAndAnswersAreCachedByTheTrimmedText) {
  Geocoder geo;
  geo.reply = [](const Received&) { return jsonReply(kPlaces); };
  EXPECT_TRUE(geo.search("  ab  ").empty());
  EXPECT_TRUE(geo.server.received.empty()) << "2 characters after trimming send nothing";

  const auto hits = geo.search("  Berlin Mitte ");
  ASSERT_EQ(geo.server.received.size(), 1u);
  EXPECT_EQ(geo.server.received[0].path, "/search?q=Berlin%20Mitte&format=json&limit=5");
  EXPECT_EQ(geo.server.received[0].headers.at("user-agent"), "Grovanthel-App");
  EXPECT_EQ(hits, (std::vector<AddressHit>{{"Berlin, Deutschland", {52.5170365, 13.3888599}},
                                           {"München", {48.1371, 11.5754}}}))
      << "numbers and numeric texts are read; a hit without name or with a bad coordinate is skipped";

  EXPECT_EQ(geo.search("Berlin Mitte"), hits);
  EXPECT_EQ(geo.server.received.size(), 1u) << "answered from the cache";
  (void)geo.search("berlin mitte");
  EXPECT_EQ(geo.server.received.size(), 2u) << "another letter case is another entry";

  geo.reply = [](const Received&) { return jsonReply("[]"); };
  EXPECT_TRUE(geo.search("xyz").empty());
  EXPECT_TRUE(geo.search("xyz").empty());
  EXPECT_EQ(geo.server.received.size(), 3u) << "an empty list is cached too";
}

TEST(GardenAddressSearch, FailuresAndTimeOutsAreEmptyAndAskedAgain) {
  Geocoder geo;
  struct Case {
    const char* label;
    std::function<std::optional<std::string>(const Received&)> reply;
  };
  const std::vector<Case> cases{
      {"a bad status", [](const Received&) { return std::optional<std::string>(LocalServer::reply(503, "busy")); }},
      {"not a list", [](const Received&) { return jsonReply(R"({"error":"x"})"); }},
      {"not JSON", [](const Received&) { return jsonReply("<html>"); }},
      {"a dropped connection", [](const Received&) { return std::optional<std::string>(""); }},
  };
  for (const auto& c : cases) {
    geo.reply = c.reply;
    const auto before = geo.server.received.size();
    EXPECT_TRUE(geo.search("Gartenweg 1").empty()) << c.label;
    EXPECT_TRUE(geo.reverse(50, 8).isEmpty()) << c.label;
    EXPECT_GE(geo.server.received.size(), before + 2) << c.label << ": both asked (a dropped one may be tried twice)";
  }

  geo.reply = [](const Received&) { return std::optional<std::string>(); };  // never answers
  const auto asked = geo.server.received.size();
  auto pending = std::make_shared<std::optional<std::vector<AddressHit>>>();
  spawnFn([pending]() -> Task<void> { *pending = co_await GardenAddressSearch::search("Gartenweg 1"); });
  ASSERT_TRUE(spinUntil([&] { return geo.server.received.size() > asked; }));
  geo.time->advance(std::chrono::milliseconds(9999));
  spinUntil([&] { return pending->has_value(); }, 50);
  EXPECT_FALSE(pending->has_value()) << "still waiting before 10 s";
  geo.time->advance(std::chrono::milliseconds(1));
  ASSERT_TRUE(spinUntil([&] { return pending->has_value(); }));
  EXPECT_TRUE(pending->value().empty());

  geo.reply = [](const Received&) { return jsonReply(kPlaces); };
  EXPECT_EQ(geo.search("Gartenweg 1").size(), 2u) << "nothing failed was cached";
}

TEST(GardenAddressSearch, ReverseLookupsShareAnEntryPerFourDecimalPoint) {
  Geocoder geo;
  geo.reply = [](const Received& r) {
    if (r.path.find("lat=-33.9") != std::string::npos) return jsonReply(R"({"display_name":"sea"})");
    return jsonReply(R"({"address":{"postcode":"10178","country_code":"de","city":"Berlin"}})");
  };
  EXPECT_EQ(GardenAddressSearch::reverseKey(LatLng{52.520008, 13.40501}), "52.5200,13.4050");
  const auto place = geo.reverse(52.520008, 13.40501);
  EXPECT_EQ(place, (ReverseAddress{"10178", "DE"}));
  ASSERT_EQ(geo.server.received.size(), 1u);
  EXPECT_EQ(geo.server.received[0].path, "/reverse?lat=52.520008&lon=13.40501&format=json&addressdetails=1&zoom=18");
  EXPECT_EQ(geo.reverse(52.52003, 13.40504), place);
  EXPECT_EQ(geo.server.received.size(), 1u) << "the same 4-decimal key";

  EXPECT_TRUE(geo.reverse(-33.9, 18.4).isEmpty());
  EXPECT_TRUE(geo.reverse(-33.9, 18.4).isEmpty());
  EXPECT_EQ(geo.server.received.size(), 3u) << "an answer without address is asked again";
}

TEST(GardenAddressSearch, WithoutAGeocoderAddressNothingIsSent) {
  Geocoder geo;
  GardenAddressSearch::setForTesting(GardenAddressSearch::TestSetup{std::nullopt, geo.http});
  geo.reply = [](const Received&) { return jsonReply(kPlaces); };
  EXPECT_TRUE(geo.search("Berlin").empty());
  EXPECT_TRUE(geo.reverse(52.5, 13.4).isEmpty());
  EXPECT_TRUE(geo.server.received.empty());
}

}  // namespace
}  // namespace grv
