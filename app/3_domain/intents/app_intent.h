#pragma once
// App intents: named actions that code outside a screen can run by name with a map of
// arguments, answered with a uniform result.
#include <optional>
#include <string>

#include "app/3_domain/core/completion.h"
#include "platform/json/json.h"

namespace grv {

struct AppIntentResult {
  bool success = false;
  std::optional<std::string> message;  // why it was not carried out
  std::optional<Json> data;            // what a successful action reports back

  static AppIntentResult ok(std::optional<Json> data = std::nullopt) { return {true, std::nullopt, std::move(data)}; }
  static AppIntentResult failure(std::string message) { return {false, std::move(message), std::nullopt}; }
  // "AppIntentResult(success: true, message: null, data: {count: 3})"
  std::string toString() const;
  bool operator==(const AppIntentResult&) const = default;
};

class AppIntent {
 public:
  virtual ~AppIntent() = default;
  virtual std::string name() const = 0;
  // Runs the action; done is called exactly once with the result.
  virtual void invoke(Json args, Completion<AppIntentResult> done) = 0;
};

}  // namespace grv
