#pragma once
// The catalogue's backend services on the embedded backend in memory: the backend with every
// declared table, a plant editor and two users, helpers that write as the system, record answers
// of server functions, and turn the loop until callbacks arrive.
#include <QCoreApplication>
#include <QElapsedTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/3_domain/repositories/app_status.h"
#include "app/4_infrastructure/backend/backend_tables.h"
#include "app/4_infrastructure/backend/plant_catalogue_tables.h"
#include "platform/backend/backend_test_support.h"
#include "platform/backend/embedded_backend.h"

namespace grv::plantservicetest {

class SwitchableConnectivity final : public ConnectivityStatus {
 public:
  bool hasInternetAccess() const override { return online; }
  bool online = true;
};

struct PlantServices {
  FakeScheduler time;
  std::shared_ptr<EmbeddedBackend> backend{EmbeddedBackend::inMemory(time).release()};
  std::string ben, ann;

  PlantServices() {
    declareEmbeddedBackendTables(*backend);
    ben = signUp("ben@example.org");
    ann = signUp("ann@example.org");
    plant(1, "Malus domestica", "Apple");
    plant(2, "Pyrus communis", "Pear");
  }
  std::string signUp(const std::string& email) {
    return ::grv::testing::run(backend->auth().signUp(email, "secret-1")).user->id;
  }
  void as(const std::string& email) { ::grv::testing::run(backend->auth().signInWithPassword(email, "secret-1")); }
  void signedOut() { ::grv::testing::run(backend->auth().signOut()); }

  Json write(const std::string& table, QuerySpec::Action action, Json values, std::vector<Filter> filters = {}) {
    QuerySpec q;
    q.table = table;
    q.action = action;
    q.values = std::move(values);
    q.filters = std::move(filters);
    q.returning = true;
    CallContext system;
    system.service = true;
    return backend->query(system, q).data;
  }
  Json insert(const std::string& table, Json values) {
    return write(table, QuerySpec::Action::insert, std::move(values));
  }
  void plant(std::int64_t id, const std::string& latin, const std::string& common) {
    insert("plants", {{"id", id}, {"name_latin", latin}, {"name_common", common}});
  }
  // A recorded answer of a server function (the handler sees the body it was called with).
  void answer(const std::string& function, FunctionHandler handler) {
    recordPlantServiceAnswer(*backend, function, std::move(handler));
  }

  // Turns the loop (firing what is due, `step` later each turn) until `done` holds.
  void spinUntil(const std::function<bool()>& done, std::chrono::milliseconds step = std::chrono::milliseconds(0)) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 5000) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      if (step.count() > 0) {
        time.advance(step);
      } else {
        time.flush();
      }
    }
    if (!done()) throw std::runtime_error("the callbacks did not arrive in time");
  }

  // Calls `start` with a completion and waits for its value.
  template <class T>
  T await(const std::function<void(std::function<void(T)>)>& start) {
    std::optional<T> value;
    start([&value](T v) { value.emplace(std::move(v)); });
    spinUntil([&value] { return value.has_value(); });
    return std::move(*value);
  }
};

inline FunctionResponse functionAnswer(int status, Json data) {
  FunctionResponse r;
  r.status = status;
  r.data = std::move(data);
  return r;
}

}  // namespace grv::plantservicetest
