// The garden site services through the real start: the start-up reads "assets/config/.env" once,
// which names the geocoder and leaves the site rasters unset, so a site sample finds nothing.
// Each case runs in a child process of its own (the start-up starts process-wide services once).
#include <gtest/gtest.h>

#include "app/1_presentation/garden/garden_creation_v2/garden_address_search.h"
#include "app/1_presentation/garden/garden_creation_v2/garden_site_sampler.h"
#include "app/core/services/map_tokens.h"
#include "started_program_support.h"

namespace grv {
namespace {

using shelltest::StartedProgram;

[[noreturn]] void startAndAskTheSiteServices() {
  StartedProgram program;
  program.start();
  program.waitFor([] { return MapTokens::isLoaded(); });
  const std::string geocoder = GardenAddressSearch::geocoderAddress().value_or("none");
  const GardenSiteSample sample = shelltest::drive(program.time, GardenSiteSampler::sample(LatLng{52.52, 13.405}));
  StartedProgram::report("geocoder " + geocoder + "; site values " + std::to_string(sample.values.size()) +
                         "; zone " + (sample.hardinessZone ? std::to_string(*sample.hardinessZone) : "none"));
}

TEST(GardenSiteWiringDeathTest, TheStartUpNamesTheGeocoderAndWithoutRastersASampleFindsNothing) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(startAndAskTheSiteServices(), ::testing::ExitedWithCode(0),
              "geocoder https://nominatim.openstreetmap.org; site values 0; zone none");
}

}  // namespace
}  // namespace grv
