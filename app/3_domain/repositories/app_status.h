#pragma once
// What the data layer reads of the app-wide state holders: whether the app is online and who is
// signed in. The state holders implement these; repositories and the outbox read them without
// knowing the holders.
#include <string>

namespace grv {

// What the multi-source repositories read of the connectivity state holder.
class ConnectivityStatus {
 public:
  virtual ~ConnectivityStatus() = default;
  // The last known state; asks nothing of the network.
  virtual bool hasInternetAccess() const = 0;
};

// What the data layer reads of the current-user state holder.
class CurrentUserId {
 public:
  virtual ~CurrentUserId() = default;
  // The signed-in user's id; empty while nobody is signed in.
  virtual std::string currentUserId() const = 0;
};

}  // namespace grv
