#pragma once
// DomainLog: the domain's way to hand diagnostic lines and error records to the logger.
//
// The domain does no input or output of its own. Where a record or rule wants a line logged,
// it calls domainLog(); the shell installs a hook at start-up that forwards the entry to the
// logger; tests install their own hook to see what was logged. Diagnostic lines whose text is
// costly go through domainDiagnostic, which release builds skip.
#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace grv {

enum class DomainLogLevel { trace, debug, info, warning, error };

struct DomainLogEntry {
  DomainLogLevel level = DomainLogLevel::debug;
  std::string message;
  std::optional<std::string> error;  // the error text of an error record
  bool operator==(const DomainLogEntry&) const = default;
};

using DomainLogHook = std::function<void(const DomainLogEntry&)>;

namespace domain_log_detail {
inline DomainLogHook& hook() {
  static DomainLogHook h;
  return h;
}
}  // namespace domain_log_detail

// Installs the hook (an empty function removes it); returns the previous one.
inline DomainLogHook setDomainLogHook(DomainLogHook hook) {
  return std::exchange(domain_log_detail::hook(), std::move(hook));
}

inline void domainLog(DomainLogLevel level, std::string message,
                      std::optional<std::string> error = std::nullopt) {
  if (auto& h = domain_log_detail::hook()) h(DomainLogEntry{level, std::move(message), std::move(error)});
}

// Diagnostic lines built from input (a whole row, say) cost time on every call, and release
// builds never let diagnostics leave the process: there, domainDiagnostic builds no text at all.
#ifdef NDEBUG
inline constexpr bool kDomainDiagnostics = false;
#else
inline constexpr bool kDomainDiagnostics = true;
#endif

// Logs the text that makeText() returns at a diagnostic level (trace or debug), in debug builds only.
template <class MakeText>
void domainDiagnostic(DomainLogLevel level, MakeText&& makeText) {
  if constexpr (kDomainDiagnostics) domainLog(level, std::forward<MakeText>(makeText)());
}

}  // namespace grv
