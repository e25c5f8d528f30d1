#pragma once
// FailureIdentity: the "same object" equality of failure families that have no value equality.
//
// Every failure made by a factory gets a fresh identity; copies of it share the identity. Two
// failures made one after the other are therefore never equal, even when they say the same.
#include <atomic>
#include <cstdint>

namespace grv {

class FailureIdentity {
 public:
  FailureIdentity() : id_(next()) {}
  bool operator==(const FailureIdentity&) const = default;

 private:
  static std::uint64_t next() {
    static std::atomic<std::uint64_t> counter{0};
    return ++counter;
  }
  std::uint64_t id_;
};

}  // namespace grv
