#pragma once
// FutureOverwriteConfirmer: an invisible wrapper around the app's pages that asks before a
// simulated (future) garden replaces the stored garden. It follows the view tree's GardenBloc and
// acts on each GardenSimulationWriteBlocked state:
//   - while a question is open, further refusals are ignored (two in quick succession ask once);
//   - a refusal without a garden, or of a contest garden, is not asked about: the bar
//     "tFUTURE_SAVE_BLOCKED" says that it was not saved;
//   - otherwise a dialog that a click beside it does not close asks whether the garden (named
//     without its vision marker) should be replaced by its future; "Replace" sends the edit again
//     with the override, "Cancel" sends nothing.
// Destroyed while the question is open, it sends nothing.
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>
#include <string>

#include "platform/async/stream.h"

namespace grv {

class GardenBloc;
struct Garden;
namespace ui {
class OverlayHost;
}

// A simulated garden's name without its vision marker: the part before the first " (Vision "
// when the marker starts at the second character or later, else the whole name.
std::string futureOriginalGardenName(const std::string& name);

class FutureOverwriteConfirmer : public QWidget {
 public:
  // `messages` is the overlay host of the bar and the dialog (the root view's "root.overlay";
  // none: looked up from the child); `gardens` may be null (nothing to follow).
  FutureOverwriteConfirmer(QWidget* child, std::shared_ptr<GardenBloc> gardens, ui::OverlayHost* messages,
                           QWidget* parent = nullptr);
  ~FutureOverwriteConfirmer() override;

  QWidget* child() const { return child_; }
  // Whether a question is open.
  bool isAsking() const { return *asking_; }

 private:
  void handle(const std::optional<Garden>& garden);
  ui::OverlayHost* host() const;

  QWidget* child_;
  std::shared_ptr<GardenBloc> gardens_;
  QPointer<ui::OverlayHost> messages_;
  std::shared_ptr<bool> asking_ = std::make_shared<bool>(false);
  Subscription states_;
};

}  // namespace grv
