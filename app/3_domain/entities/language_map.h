#pragma once
// LanguageMap: a text in several languages, keyed by language code, in stored order.
// Two maps are equal when they hold the same entries, whatever their order.
#include <algorithm>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/json/json.h"

namespace grv {

class LanguageMap {
 public:
  LanguageMap() = default;
  LanguageMap(std::initializer_list<std::pair<std::string, std::string>> entries) {
    for (const auto& [k, v] : entries) set(k, v);
  }
  // The text values of a map (other values skipped); anything but a map gives an empty map.
  static LanguageMap fromJson(const Json& value) {
    LanguageMap m;
    if (!value.is_object()) return m;
    for (auto it = value.begin(); it != value.end(); ++it)
      if (it.value().is_string()) m.set(it.key(), it.value().get<std::string>());
    return m;
  }

  void set(std::string_view lang, std::string text) {
    for (auto& e : entries_)
      if (e.first == lang) return void(e.second = std::move(text));
    entries_.emplace_back(std::string(lang), std::move(text));
  }
  const std::string* find(std::string_view lang) const {
    for (const auto& e : entries_)
      if (e.first == lang) return &e.second;
    return nullptr;
  }
  const std::vector<std::pair<std::string, std::string>>& entries() const { return entries_; }
  bool empty() const { return entries_.empty(); }

  bool operator==(const LanguageMap& o) const {
    if (entries_.size() != o.entries_.size()) return false;
    return std::all_of(entries_.begin(), entries_.end(), [&](const auto& e) {
      const std::string* other = o.find(e.first);
      return other && *other == e.second;
    });
  }

 private:
  std::vector<std::pair<std::string, std::string>> entries_;
};

}  // namespace grv
