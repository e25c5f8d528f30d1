// The interface's view of connectivity: online as the service says, the connection kind as the
// platform says.
#include "app/2_application/app_controller/connectivity_cubit/connectivity_cubit.h"

#include <gtest/gtest.h>

#include "app/services/connectivity_service.h"
#include "platform/backend/embedded_backend.h"

namespace grv {
namespace {

using namespace std::chrono_literals;

class CubitTestPlatform final : public PlatformConnectivity {
 public:
  StreamController<std::vector<ConnectionType>> events{true};
  std::vector<ConnectionType> current = {ConnectionType::ethernet, ConnectionType::vpn};
  bool failCheck = false;
  Task<std::vector<ConnectionType>> checkConnectivity() override {
    if (failCheck) throw std::runtime_error("no network information");
    co_return current;
  }
  Stream<std::vector<ConnectionType>> onConnectivityChanged() override { return events.stream(); }
};

struct CubitFixture {
  FakeScheduler time;
  std::shared_ptr<EmbeddedBackend> backend = EmbeddedBackend::inMemory(time);
  std::shared_ptr<CubitTestPlatform> platform = std::make_shared<CubitTestPlatform>();
  std::shared_ptr<ConnectivityService> service;
  CubitFixture(bool reachable = true) {
    backend->setUnreachable(!reachable);
    service = ConnectivityService::create(backend, nullptr, time);
  }
};

TEST(ConnectivityCubit, OnlineFollowsTheServiceAndTheKindFollowsThePlatform) {
  CubitFixture f(false);
  ConnectivityCubit cubit(f.platform, f.service);
  f.time.flush();
  EXPECT_EQ(cubit.state(), (ConnectivityState{false, ConnectionType::ethernet}));  // the first kind reported
  EXPECT_TRUE(cubit.isOffline());

  f.backend->setUnreachable(false);
  f.time.advance(15s);  // the service's re-probe answers
  EXPECT_TRUE(cubit.hasInternetAccess());

  f.platform->events.add({});
  EXPECT_EQ(cubit.state(), (ConnectivityState{true, ConnectionType::none}));  // no kind: none; still online
  f.platform->events.addError(std::make_exception_ptr(std::runtime_error("platform")));
  f.platform->events.add({ConnectionType::wifi});
  EXPECT_EQ(cubit.state().connectionType, ConnectionType::wifi);

  cubit.close();
  f.platform->events.add({ConnectionType::mobile});
  f.backend->setUnreachable(true);
  (void)f.service->probe();
  EXPECT_EQ(cubit.state(), (ConnectivityState{true, ConnectionType::wifi})) << "closed: nothing changes";
}

TEST(ConnectivityCubit, APlatformThatCannotAnswerLeavesTheKindNone) {
  CubitFixture f;
  f.platform->failCheck = true;
  ConnectivityCubit cubit(f.platform, f.service);
  f.time.flush();
  EXPECT_EQ(cubit.state(), (ConnectivityState{true, ConnectionType::none}));
}

}  // namespace
}  // namespace grv
