#pragma once
// How online-only parts of the screens degrade while offline:
// - OfflinePlaceholder: the block an online-only page shows instead of its content (a cloud
//   crossed out, "tOFFLINE_TITLE" and a message; compact: one small line).
// - OnlineOnlyWrap: one control that needs the internet; offline it is dimmed, takes no input,
//   carries a small cloud badge, and a tap says why ("tFEATURE_NEEDS_INTERNET", 3 s).
// - showOfflineSnackbar: "tNO_INTERNET" with a "tRETRY" action, for a page that failed to load.
#include <QFrame>
#include <QString>
#include <functional>
#include <memory>

#include "platform/async/stream.h"

namespace grv {

class ConnectivityCubit;

class OfflinePlaceholder : public QFrame {
 public:
  // `messageKey` empty: "tOFFLINE_GENERIC".
  explicit OfflinePlaceholder(QString messageKey = {}, bool compact = false, QWidget* parent = nullptr);
  QString message() const { return message_; }

 private:
  QString message_;
};

class OnlineOnlyWrap : public QWidget {
 public:
  // Takes `child` in. `cubit` none: the locator's connectivity holder.
  explicit OnlineOnlyWrap(QWidget* child, std::shared_ptr<ConnectivityCubit> cubit = nullptr, QWidget* parent = nullptr);
  bool isDisabledOverlayShown() const { return offline_; }
  QWidget* child() const { return child_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void apply(bool online);

  QWidget* child_;
  QWidget* overlay_;
  QWidget* badge_;
  Qt::FocusPolicy childFocus_ = Qt::NoFocus;
  bool offline_ = false;
  Subscription sub_;
};

// Hides the bar shown on the context's overlay host and shows "tNO_INTERNET" with "tRETRY".
void showOfflineSnackbar(QWidget* context, std::function<void()> retry);

}  // namespace grv
