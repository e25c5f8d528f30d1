#pragma once
// RedeemInvitePage: the invited person types an invite code, looks it up, sees the garden, who
// invited them, the role and until when it is valid, and accepts it; the garden's page then
// replaces this one (owned when the role granted is "owner"). The code field always starts
// empty. Every wait checks afterwards that the page is still shown and drops its result if not.
#include <QWidget>
#include <memory>
#include <optional>

#include "platform/json/json.h"

class QAbstractButton;
class QLabel;
class QLineEdit;

namespace grv {

class BackendClient;

class RedeemInvitePage : public QWidget {
 public:
  // `client` none: the app's backend client.
  explicit RedeemInvitePage(std::shared_ptr<BackendClient> client = nullptr, QWidget* parent = nullptr);

  QLineEdit* codeField() const { return code_; }
  QAbstractButton* searchButton() const { return search_; }
  QAbstractButton* acceptButton() const { return accept_; }
  QLabel* errorLabel() const { return error_; }
  QWidget* inviteCard() const { return card_; }
  bool searching() const { return searching_; }
  bool accepting() const { return accepting_; }
  const std::optional<Json>& invite() const { return invite_; }

  // The lookup of the trimmed code (the search button, or submitting the field).
  void search();
  // Accepts the field's current trimmed text while an invite is shown.
  void accept();

 private:
  bool stillShown() const;
  void showInvite();
  void setSearching(bool on);
  void setAccepting(bool on);
  bool expired() const;
  bool used() const;

  std::shared_ptr<BackendClient> client_;
  QLineEdit* code_ = nullptr;
  QLabel* error_ = nullptr;
  QAbstractButton* search_ = nullptr;
  QWidget* searchRing_ = nullptr;
  QWidget* card_ = nullptr;
  QAbstractButton* accept_ = nullptr;
  std::optional<Json> invite_;
  bool searching_ = false;
  bool accepting_ = false;
};

// The message key of a refused accept: the last of "expired", "already used" and "own invite"
// that the error's text contains wins; none when it names none of them.
std::optional<std::string> inviteRefusalMessageKey(const std::string& errorText);

}  // namespace grv
