#pragma once
// The messages button of the app bars.
//
// MessageActionIcon: an icon button (tooltip "tMESSAGES") whose mail icon carries the unread
// message count of BadgeCubit as a red chip over its top right corner (none below 1, "99+" from
// 100); pressing it opens the conversations (MessagesRoute) and zeroes the count. With
// watchConnectivity it gives its place to SyncStatusIcon while the app has no internet access
// (AppBarMessageActions always watches; the home page's own button does not).
// AppBarMessageActions: a row, as narrow as its content, of that button followed by `actions`.
#include <QWidget>
#include <vector>

#include "app/1_presentation/widgets/app_bar_deps.h"
#include "platform/async/stream.h"

class QLabel;
class QStackedLayout;
class QToolButton;

namespace grv {

class MessageActionIcon : public QWidget {
 public:
  explicit MessageActionIcon(bool watchConnectivity, AppBarDeps deps = {}, QWidget* parent = nullptr);
  ~MessageActionIcon() override;

  bool watchConnectivity() const { return watchConnectivity_; }
  // Whether the messages button is shown (else the sync status icon).
  bool showsMessagesButton() const;
  QToolButton* button() const { return button_; }
  // The unread chip ("messages.badge").
  QLabel* badge() const { return badge_; }

 private:
  void showCount(int count);
  void showOnline(bool online);

  bool watchConnectivity_;
  AppBarDeps deps_;
  QStackedLayout* stack_ = nullptr;
  QWidget* buttonBox_ = nullptr;
  QToolButton* button_ = nullptr;
  QLabel* badge_ = nullptr;
  QWidget* syncIcon_ = nullptr;
  std::vector<Subscription> subscriptions_;
};

class AppBarMessageActions : public QWidget {
 public:
  // The row takes `actions` (owned from now on) after the messages button.
  explicit AppBarMessageActions(std::vector<QWidget*> actions = {}, AppBarDeps deps = {}, QWidget* parent = nullptr);

  MessageActionIcon* messageIcon() const { return icon_; }

 private:
  MessageActionIcon* icon_ = nullptr;
};

}  // namespace grv
