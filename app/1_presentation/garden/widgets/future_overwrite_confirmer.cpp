#include "app/1_presentation/garden/widgets/future_overwrite_confirmer.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "app/1_presentation/core/widgets/modal_dialog.h"
#include "app/2_application/garden_bloc/garden_bloc.h"
#include "platform/async/task.h"
#include "platform/i18n/translations.h"
#include "platform/log/logger.h"
#include "platform/ui/overlay_host.h"
#include "platform/ui/theme.h"

namespace grv {

namespace {

constexpr const char* kVisionMarker = " (Vision ";
constexpr int kOverwriteConfirmed = 1;

// The warning under the question: a box in the error colour at 10 % opacity.
void addOverwriteWarning(QWidget* panel, QVBoxLayout* body) {
  auto* box = new QFrame(panel);
  box->setObjectName("future.overwrite.warning");
  QColor tint = ui::currentTheme().colors.error;
  tint.setAlphaF(0.1f);
  box->setStyleSheet(QStringLiteral("#future\\.overwrite\\.warning { background: %1; border-radius: 10px; }")
                         .arg(ui::cssColor(tint)));
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(10, 10, 10, 10);
  row->setSpacing(8);
  auto* icon = new QLabel(QString::fromUtf8("\xE2\x9A\xA0"), box);  // a warning sign
  icon->setStyleSheet("color: " + ui::cssColor(ui::currentTheme().colors.error) + ";");
  auto* text = new QLabel(qtr("tFUTURE_SAVE_WARNING"), box);
  text->setObjectName("future.overwrite.warningText");
  text->setWordWrap(true);
  text->setTextFormat(Qt::PlainText);
  row->addWidget(icon, 0, Qt::AlignTop);
  row->addWidget(text, 1);
  body->addWidget(box);
}

}  // namespace

std::string futureOriginalGardenName(const std::string& name) {
  const auto marker = name.find(kVisionMarker);
  if (marker == std::string::npos || marker < 1) return name;
  return name.substr(0, marker);
}

FutureOverwriteConfirmer::FutureOverwriteConfirmer(QWidget* child, std::shared_ptr<GardenBloc> gardens,
                                                   ui::OverlayHost* messages, QWidget* parent)
    : QWidget(parent), child_(child), gardens_(std::move(gardens)), messages_(messages) {
  setObjectName("root.futureOverwrite");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  if (child_) layout->addWidget(child_);
  if (!gardens_) return;
  QPointer<FutureOverwriteConfirmer> self(this);
  states_ = gardens_->stream().listen([self](const GardenState& state) {
    if (!self) return;
    if (const auto* blocked = std::get_if<GardenSimulationWriteBlocked>(&state)) self->handle(blocked->garden);
  });
}

FutureOverwriteConfirmer::~FutureOverwriteConfirmer() { states_.cancel(); }

ui::OverlayHost* FutureOverwriteConfirmer::host() const {
  if (messages_) return messages_;
  return child_ ? child_->findChild<ui::OverlayHost*>() : nullptr;
}

void FutureOverwriteConfirmer::handle(const std::optional<Garden>& garden) {
  if (*asking_) {
    logger().debug("🔮 Future save refused again while the question is open: ignored");
    return;
  }
  *asking_ = true;
  ui::OverlayHost* messages = host();
  if (!garden || garden->isContestGarden()) {
    logger().info("🔮 Future save refused without a question (no garden or a contest garden)");
    if (messages) messages->showSnackbar(qtr("tFUTURE_SAVE_BLOCKED"));
    *asking_ = false;
    return;
  }
  if (!messages) {
    *asking_ = false;
    return;
  }
  DialogSpec spec;
  spec.id = "future.overwrite";
  spec.title = qtr("tFUTURE_SAVE_TITLE");
  spec.text = qtr("tFUTURE_SAVE_QUESTION", {{"name", futureOriginalGardenName(garden->name)}});
  spec.icon = QString::fromUtf8("\xF0\x9F\x94\x84");  // the update arrows
  spec.iconColor = ui::currentTheme().colors.error;
  spec.dismissible = false;
  spec.actions = {
      {"future.overwrite.cancel", qtr("tCANCEL"), DialogAction::Style::text, 0},
      {"future.overwrite.confirm", qtr("tFUTURE_SAVE_CONFIRM"), DialogAction::Style::danger, kOverwriteConfirmed},
  };
  spec.content = addOverwriteWarning;
  QWidget* context = messages->content();
  std::weak_ptr<GardenBloc> gardens = gardens_;
  std::shared_ptr<bool> asking = asking_;
  QPointer<FutureOverwriteConfirmer> self(this);
  Garden simulated = *garden;
  spawnFn([context, spec = std::move(spec), gardens, asking, self, simulated]() mutable -> Task<void> {
    int answer = -1;
    try {
      answer = co_await showChoiceDialog(context, std::move(spec));
    } catch (...) {
      logger().error("Future save question failed", describeException(std::current_exception()));
    }
    *asking = false;
    if (answer != kOverwriteConfirmed) {
      logger().info("🔮 Future save declined: the stored garden stays");
      co_return;
    }
    auto bloc = gardens.lock();
    if (!self || !bloc || bloc->isClosed()) co_return;
    logger().info("🔮 Future save confirmed: the garden is replaced by its simulation");
    EditGardenEvent edit;
    edit.garden = std::move(simulated);
    edit.overrideSimulation = true;
    bloc->add(std::move(edit));
  });
}

}  // namespace grv
