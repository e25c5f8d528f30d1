#pragma once
// Golden JSON files of the domain tests (tests/app/3_domain/services/golden/): a built value
// matches when its text, indented by two, equals the file's value written the same way, so key
// order and the form of numbers (3 against 3.0) count. With GROVANTHEL_WRITE_GOLDEN=1 in the
// environment the file is written from the built value and the check fails, so that a rewritten
// file is read before it is kept.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/json/json.h"

namespace grv::golden_test {

inline std::filesystem::path goldenPath(const std::string& name) {
  const char* source = std::getenv("GROVANTHEL_SOURCE_DIR");
  return std::filesystem::path(source ? source : ".") / "tests/app/3_domain/services/golden" / name;
}

inline ::testing::AssertionResult matchesGolden(const Json& built, const std::string& name) {
  const auto path = goldenPath(name);
  const std::string text = built.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
  if (const char* write = std::getenv("GROVANTHEL_WRITE_GOLDEN"); write && std::string(write) == "1") {
    std::ofstream(path, std::ios::binary) << text;
    return ::testing::AssertionFailure() << "wrote " << path << "; read it, then run without GROVANTHEL_WRITE_GOLDEN";
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) return ::testing::AssertionFailure() << "no golden file " << path;
  std::stringstream stored;
  stored << in.rdbuf();
  const auto parsed = parseJson(stored.str());
  if (!parsed) return ::testing::AssertionFailure() << path << " is no JSON";
  const std::string expected = parsed->dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
  if (expected == text) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << name << " differs.\n--- golden\n" << expected << "--- built\n" << text;
}

}  // namespace grv::golden_test
