#pragma once
// PlantapiFailure: why a plant identification gave no result.
//   unableToIdentify: the identification gave no usable answer ("Empty response",
//     "Invalid response format", "Identification failed: <status>", "Unexpected error: <error>").
//   apiLimitExceeded: the identification service refused because its usage limit is reached
//     ("API limit reached", status 429).
//   plantNotRecognized: the pictures were read, but no species matched ("No species matched").
#include <string>
#include <utility>

namespace grv {

class PlantapiFailure {
 public:
  enum class Kind { UnableToIdentify, ApiLimitExceeded, PlantNotRecognized };
  static constexpr const char* kNoSpeciesMatched = "No species matched";

  static PlantapiFailure unableToIdentify(std::string message) { return {Kind::UnableToIdentify, std::move(message)}; }
  static PlantapiFailure apiLimitExceeded(std::string message = "API limit reached") {
    return {Kind::ApiLimitExceeded, std::move(message)};
  }
  static PlantapiFailure plantNotRecognized(std::string message = kNoSpeciesMatched) {
    return {Kind::PlantNotRecognized, std::move(message)};
  }

  Kind kind() const { return kind_; }
  const std::string& message() const { return message_; }
  std::string debugLabel() const {
    switch (kind_) {
      case Kind::UnableToIdentify: return "UnableToIdentify: " + message_;
      case Kind::ApiLimitExceeded: return "ApiLimitExceeded: " + message_;
      case Kind::PlantNotRecognized: return "PlantNotRecognized: " + message_;
    }
    return message_;
  }
  bool operator==(const PlantapiFailure&) const = default;

 private:
  PlantapiFailure(Kind kind, std::string message) : kind_(kind), message_(std::move(message)) {}
  Kind kind_;
  std::string message_;
};

}  // namespace grv
