#pragma once
// GlobalLimitListener: the app-wide feedback for garden operations, an invisible wrapper around
// the pages. It follows every state of the view tree's GardenBloc:
//   - a plant added: the plant confirmation bar ("<name> added to your garden");
//   - a failed garden operation: one bar for each failure, by kind: a deleted row or a rule's
//     refusal shows the failure's own message, a lost session the friendly error with a sign-in
//     action, anything else the friendly error; all but the lost session carry "More on this",
//     which opens the error details dialog;
//   - a garden created outside the creation wizard (wizardOwnsGate unset): on the next turn, the
//     garden gate as a celebration page that is not closed by a click outside; its enter button
//     closes it and opens the new garden's detail page.
// Destroying the wrapper cancels the subscription and a pending celebration.
#include <QPointer>
#include <QWidget>
#include <memory>

#include "platform/async/scheduler.h"
#include "platform/async/stream.h"

namespace grv {

class GardenBloc;
class Router;
class DBFailure;
struct Garden;
namespace ui {
class OverlayHost;
}

class GlobalLimitListener : public QWidget {
 public:
  // `messages` is the overlay host for bars and dialogs (the root view's "root.overlay"; none:
  // looked up from the child); `gardens` may be null (nothing to follow).
  GlobalLimitListener(QWidget* child, std::shared_ptr<GardenBloc> gardens, Router& router, ui::OverlayHost* messages,
                      Scheduler& scheduler = grv::scheduler(), QWidget* parent = nullptr);
  ~GlobalLimitListener() override;

  QWidget* child() const { return child_; }

 private:
  void onFailure(const DBFailure& failure);
  void celebrate(const Garden& garden);
  ui::OverlayHost* host() const;

  QWidget* child_;
  std::shared_ptr<GardenBloc> gardens_;
  Router& router_;
  QPointer<ui::OverlayHost> messages_;
  Scheduler& scheduler_;
  Subscription states_;
  TimerHandle celebration_;
};

}  // namespace grv
