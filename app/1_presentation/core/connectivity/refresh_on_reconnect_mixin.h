#pragma once
// RefreshOnReconnectMixin: reloads a screen each time the connection comes back. A page owns one and
// registers its reload once, mostly right after its first load:
//
//   reconnect_.registerReconnectRefresh([this] { load(); });
//
// A second registration replaces the first. The reload runs only while the host widget exists;
// the subscription ends with dispose() or with the object.
#include <functional>
#include <memory>

#include <QPointer>
#include <QWidget>

#include "platform/async/stream.h"

namespace grv {

class ConnectivityService;

class RefreshOnReconnectMixin {
 public:
  // `service`: the connectivity service (default: the process one, taken at registration).
  explicit RefreshOnReconnectMixin(QWidget* host, std::shared_ptr<ConnectivityService> service = nullptr);
  ~RefreshOnReconnectMixin() { dispose(); }
  RefreshOnReconnectMixin(const RefreshOnReconnectMixin&) = delete;
  RefreshOnReconnectMixin& operator=(const RefreshOnReconnectMixin&) = delete;

  void registerReconnectRefresh(std::function<void()> refresh);
  void dispose() { reconnects_.cancel(); }

 private:
  QPointer<QWidget> host_;
  std::shared_ptr<ConnectivityService> service_;
  Subscription reconnects_;
};

}  // namespace grv
