#pragma once
// AppIntentRegistry: the table from intent name to intent.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/3_domain/intents/app_intent.h"

namespace grv {

class AppIntentRegistry {
 public:
  // Enters each intent under its name, in list order; a later intent replaces an earlier one
  // of the same name.
  void registerAll(const std::vector<std::shared_ptr<AppIntent>>& intents);
  // Runs the named intent with args (an empty map when none). An unknown name answers at once
  // with a failure "Unknown intent: <name>" and runs nothing.
  void invoke(const std::string& name, std::optional<Json> args, Completion<AppIntentResult> done) const;
  bool contains(const std::string& name) const { return intents_.contains(name); }
  // The names of the intents held, in the order they were first entered.
  const std::vector<std::string>& names() const { return names_; }

 private:
  std::map<std::string, std::shared_ptr<AppIntent>> intents_;
  std::vector<std::string> names_;
};

}  // namespace grv
