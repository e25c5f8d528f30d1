#include "app/1_presentation/core/widgets/global_limit_listener.h"

#include <QVBoxLayout>

#include "app/1_presentation/core/widgets/error_details_popup.h"
#include "app/1_presentation/core/widgets/friendly_error.h"
#include "app/1_presentation/garden/garden_creation_v2/wizard_owns_gate.h"
#include "app/1_presentation/garden/widgets/first_garden_celebration_overlay.h"
#include "app/1_presentation/garden/widgets/garden_gate_view.h"
#include "app/1_presentation/routes/router_gr.h"
#include "app/2_application/garden_bloc/garden_bloc.h"
#include "platform/i18n/translations.h"
#include "platform/log/logger.h"
#include "platform/router/router.h"
#include "platform/ui/overlay_host.h"

namespace grv {

namespace {

std::string limitListenerTranslate(std::string_view key) { return tr(std::string(key)); }


}  // namespace

GlobalLimitListener::GlobalLimitListener(QWidget* child, std::shared_ptr<GardenBloc> gardens, Router& router,
                                         ui::OverlayHost* messages, Scheduler& scheduler, QWidget* parent)
    : QWidget(parent), child_(child), gardens_(std::move(gardens)), router_(router), messages_(messages),
      scheduler_(scheduler) {
  setObjectName("root.gardenFeedback");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  if (child_) layout->addWidget(child_);
  if (!gardens_) return;
  QPointer<GlobalLimitListener> self(this);
  states_ = gardens_->stream().listen([self](const GardenState& state) {
    if (!self) return;
    if (const auto* added = std::get_if<GardenPlantAddedSuccessfully>(&state)) {
      const QString name = QString::fromStdString(added->gardenPlant.plant->name_common);
      logger().info("✅ Plant added successfully: " + name.toStdString());
      if (auto* host = self->host()) SnackBarHelper::showPlantSnackBar(host->content(), PlantSnackBarAction::added, name);
    } else if (const auto* failed = std::get_if<GardenFailure>(&state)) {
      self->onFailure(failed->failure);
    } else if (const auto* created = std::get_if<GardenCreatedSuccessfully>(&state)) {
      self->celebrate(created->garden);
    }
  });
}

GlobalLimitListener::~GlobalLimitListener() {
  states_.cancel();
  celebration_.cancel();
}

ui::OverlayHost* GlobalLimitListener::host() const {
  if (messages_) return messages_;
  return child_ ? child_->findChild<ui::OverlayHost*>() : nullptr;
}

void GlobalLimitListener::onFailure(const DBFailure& failure) {
  using Kind = DBFailure::Kind;
  const std::string label = failure.debugLabel();
  switch (failure.kind()) {
    case Kind::NotFoundFailure: logger().info("Garden operation on a deleted row: " + label); break;
    case Kind::RuleDeniedFailure: logger().info("Garden operation denied by a rule: " + label); break;
    case Kind::SessionExpiredFailure: logger().info("Garden operation needs a new sign-in: " + label); break;
    default: logger().error("❌ Garden operation failed: " + label); break;
  }
  ui::OverlayHost* messages = host();
  if (!messages) return;
  const std::string message = failure.getMessage(limitListenerTranslate);
  const QString details = QString::fromStdString(message + "\n\n(" + label + ")");
  QPointer<GlobalLimitListener> self(this);
  FriendlyErrorAction detailsAction{qtr("tMORE_TO_THIS"), [self, details, label] {
                                      if (!self || !self->host()) return;
                                      spawn(showErrorDetailsPopup(self->host()->content(), details, [label] {
                                        logger().info("Sending error report to admin: " + label);
                                      }));
                                    }};
  switch (failure.kind()) {
    case Kind::SessionExpiredFailure: {
      FriendlyError::showForFailure(messages->content(), failure,
                                    FriendlyErrorAction{qtr("sign_in"), [self] {
                                                          if (self) (void)self->router_.push(SignInRoute());
                                                        }});
      break;
    }
    case Kind::NotFoundFailure:
    case Kind::RuleDeniedFailure:
      messages->showSnackbarWithAction(QString::fromStdString(message), detailsAction.label, detailsAction.onPressed);
      break;
    default: FriendlyError::showForFailure(messages->content(), failure, detailsAction); break;
  }
}

void GlobalLimitListener::celebrate(const Garden& garden) {
  if (wizardOwnsGate) {
    logger().info("🎉 Garden created: " + garden.name + " — wizard owns the gate");
    return;
  }
  logger().info("🎉 First garden created: " + garden.name);
  QPointer<GlobalLimitListener> self(this);
  celebration_ = scheduler_.post([self, garden] {
    if (!self) return;
    ui::OverlayHost* messages = self->host();
    if (!messages) return;
    auto* page = new FirstGardenCelebrationOverlay(garden, {}, self->scheduler_);
    QPointer<QWidget> panel(page);
    QPointer<ui::OverlayHost> overlay(messages);
    const auto id = garden.id;
    auto enter = [self, panel, overlay, id] {
      if (!id) return;
      logger().info("User navigates to newly created garden: " + std::to_string(*id));
      if (overlay && panel) overlay->closeModal(panel);
      if (self) (void)self->router_.push(GardenDetailRoute(*id));
    };
    page->gate()->setGarden(garden, false, enter);
    ui::ModalOptions options;
    options.dismissible = false;
    options.fullScreen = true;  // a page of its own: the gate fills the window
    options.semanticsId = "garden.celebration";
    messages->openModal(page, options);
  });
}

}  // namespace grv
