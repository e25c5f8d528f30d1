#pragma once
// AccountDeletingOverlay: the blocking layer over a page while an account is being deleted: a
// dark scrim that takes every pointer and key event, and a card with a progress ring and
// "tDELETING_ACCOUNT". It fills its parent and follows its size.
#include <QWidget>
#include <memory>
#include <variant>

#include "platform/async/scheduler.h"
#include "platform/async/stream.h"

namespace grv {

class AuthBloc;
struct AuthInitial;
struct AuthCheckInProgress;
struct AuthStateAuthenticated;
struct AuthStateUnauthenticated;
struct AuthenticatedUserID;
struct AuthStateInProgress;
struct AuthStateError;
using AuthBlocState = std::variant<AuthInitial, AuthCheckInProgress, AuthStateAuthenticated, AuthStateUnauthenticated,
                                   AuthenticatedUserID, AuthStateInProgress, AuthStateError>;

class AccountDeletingOverlay final : public QWidget {
 public:
  AccountDeletingOverlay(Scheduler& scheduler, QWidget* parent);

  // Lays the overlay over `page` exactly while `bloc` is in its in-progress state (a deletion
  // running) and removes it when that state ends; the watch ends with the page.
  static void follow(QWidget* page, std::shared_ptr<AuthBloc> bloc, Scheduler& scheduler);
  // The same over a state and the states that follow it.
  static void follow(QWidget* page, const AuthBlocState& current, Stream<AuthBlocState> states, Scheduler& scheduler);

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace grv
