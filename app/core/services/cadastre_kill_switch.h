#pragma once
// CadastreKillSwitch: the official cadastre sources switched off remotely (rows of
// "cadastre_source_switches" whose "disabled" is true), cached in the preference
// "cadastre_disabled_sources" so that a start without network keeps them off. At most one
// backend read runs at a time, and after a successful read the next one waits 30 minutes; a
// failed read keeps the last known set and lets the next refresh read again at once.
#include <chrono>
#include <set>
#include <string>

#include "platform/async/task.h"

namespace grv {

class CadastreKillSwitch {
 public:
  static constexpr const char* kTable = "cadastre_source_switches";
  static constexpr const char* kPreferenceKey = "cadastre_disabled_sources";
  static constexpr std::chrono::minutes kFreshFor{30};
  static constexpr std::chrono::seconds kReadLimit{8};

  // Never fails; concurrent calls share one read.
  static Task<void> refresh();
  static bool isDisabled(const std::string& sourceId);
  static std::set<std::string> disabledSources();

  static void resetForTesting();

 private:
  static Task<void> doRefresh();
};

}  // namespace grv
