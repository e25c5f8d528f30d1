#include "app/1_presentation/garden/future_mode_scope.h"

#include <QObject>
#include <QWidget>

#include "app/2_application/core/app_scope.h"

namespace grv {

namespace {

constexpr const char* kFutureModeHolderName = "grvFutureModeProvider";

// A child object of the host that owns the provider.
class FutureModeHolder final : public QObject {
 public:
  FutureModeHolder(QObject* host, std::shared_ptr<FutureModeProvider> provider)
      : QObject(host), provider_(std::move(provider)) {
    setObjectName(kFutureModeHolderName);
  }
  FutureModeProvider* provider() const { return provider_.get(); }
  const std::shared_ptr<FutureModeProvider>& shared() const { return provider_; }

 private:
  std::shared_ptr<FutureModeProvider> provider_;
};

FutureModeHolder* holderOf(const QObject* object) {
  for (QObject* child : object->children())
    if (child->objectName() == kFutureModeHolderName)
      if (auto* holder = dynamic_cast<FutureModeHolder*>(child)) return holder;
  return nullptr;
}

}  // namespace

void provideFutureMode(QWidget* host, std::shared_ptr<FutureModeProvider> provider) {
  if (!host) return;
  delete holderOf(host);
  if (provider) new FutureModeHolder(host, std::move(provider));
}

FutureModeProvider* futureModeProviderOf(const QWidget* widget) {
  for (const QWidget* w = widget; w; w = w->parentWidget())
    if (auto* holder = holderOf(w)) return holder->provider();
  return nullptr;
}

std::shared_ptr<FutureModeProvider> sharedFutureModeProviderOf(const QWidget* widget) {
  for (const QWidget* w = widget; w; w = w->parentWidget())
    if (auto* holder = holderOf(w)) return holder->shared();
  if (AppScope* scope = AppScope::current()) return scope->futureModeProvider();
  return nullptr;
}

void leaveFutureMode(const QWidget* context) {
  const std::shared_ptr<FutureModeProvider> provider = sharedFutureModeProviderOf(context);
  if (provider && provider->isFutureMode()) provider->toggleFutureMode(false);
}

}  // namespace grv
