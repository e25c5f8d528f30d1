#pragma once
// ReconnectRefreshListener: an invisible wrapper around the application's content that reloads a
// few app-wide lists once the connection comes back after an offline phase. It shows its child
// unchanged.
//
// It follows the connectivity service's status stream, which starts with the current status:
// "offline" marks an offline phase (a start while offline counts as one), the next "online" ends
// it and runs the refresh once; "online" without an offline phase before it, and "unknown", do
// nothing. No delay: the refresh starts when "online" arrives.
//
// The refresh, four independent steps in this order (a failing step does not stop the next):
// the recent comments (2) of the comment holder, the plant of the day when a DayPlantCubit is
// registered, the badge counts, and the notes with the empty filter. A holder the view tree lacks
// is only noted at debug level ("Reconnect-refresh: <holder> unavailable: <error>").
#include <QWidget>
#include <functional>
#include <memory>

#include "platform/async/stream.h"

namespace grv {

class ConnectivityService;
class NoteBloc;
class ServiceLocator;

class ReconnectRefreshListener : public QWidget {
 public:
  // How the listener reaches the app-wide holders of the view tree. Each entry acts on (or
  // returns) the holder; it throws when the tree has none, and an empty entry counts as missing.
  struct Holders {
    std::function<void()> loadRecentComments;  // the comment holder loads its 2 most recent comments
    std::function<void()> refreshBadges;       // the badge holder refreshes its counts
    std::function<std::shared_ptr<NoteBloc>()> noteBloc;
    // Where the plant of the day is looked up (none: the process locator).
    ServiceLocator* locator = nullptr;
  };

  // `service`: the connectivity service (none: the process locator's).
  ReconnectRefreshListener(QWidget* child, Holders holders, std::shared_ptr<ConnectivityService> service = nullptr,
                           QWidget* parent = nullptr);
  ~ReconnectRefreshListener() override;

  QWidget* child() const { return child_; }

 private:
  void refresh();

  QWidget* child_;
  Holders holders_;
  bool wasOffline_ = false;
  Subscription statuses_;
};

}  // namespace grv
