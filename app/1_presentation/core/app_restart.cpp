#include "app/1_presentation/core/app_restart.h"

namespace grv {

namespace {
std::function<void()>& appRestartHandler() {
  static std::function<void()> handler;
  return handler;
}
}  // namespace

void requestAppRestart() {
  if (auto& handler = appRestartHandler()) handler();
}

void setAppRestartHandler(std::function<void()> handler) { appRestartHandler() = std::move(handler); }

}  // namespace grv
