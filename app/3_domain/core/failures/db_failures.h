#pragma once
// DBFailure: the failure family of the repositories over the backend and the local database.
//
// Members are told apart by kind(). Logs show debugLabel(); users see getMessage(), the
// translated text of messageKey() for members without a text, the carried text otherwise.
// Failures compare by identity: a value equals its copies only.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "app/3_domain/core/failures/failure_identity.h"

namespace grv {

// Looks up the text of a translation key in the current language.
using Translate = std::function<std::string(std::string_view key)>;

class DBFailure {
 public:
  enum class Kind {
    NoUserFailure,
    SessionExpiredFailure,
    NotFoundFailure,
    NoInternetFailure,
    PlantNotFoundFailure,
    EmptyDataFailure,
    UpdateFailure,
    DeleteFailure,
    UpsertFailure,
    InsertFailure,
    RuleDeniedFailure,
    UnexpectedWithMessageFailure,
    UnexpectedFailure,
    InsufficientPermissionsFailure,
  };

  static DBFailure noUser() { return DBFailure(Kind::NoUserFailure); }
  static DBFailure sessionExpired() { return DBFailure(Kind::SessionExpiredFailure); }
  static DBFailure notFound(std::optional<std::string> detail = std::nullopt) {
    return DBFailure(Kind::NotFoundFailure, std::move(detail));
  }
  static DBFailure noInternet() { return DBFailure(Kind::NoInternetFailure); }
  static DBFailure plantNotFound() { return DBFailure(Kind::PlantNotFoundFailure); }
  static DBFailure emptyData() { return DBFailure(Kind::EmptyDataFailure); }
  static DBFailure update() { return DBFailure(Kind::UpdateFailure); }
  static DBFailure deleteFailure() { return DBFailure(Kind::DeleteFailure); }
  static DBFailure upsert() { return DBFailure(Kind::UpsertFailure); }
  static DBFailure insert() { return DBFailure(Kind::InsertFailure); }
  // A backend rule refused a write; the text is the rule's reason.
  static DBFailure ruleDenied(std::string message) { return DBFailure(Kind::RuleDeniedFailure, std::move(message)); }
  static DBFailure unexpectedWithMessage(std::string message) {
    return DBFailure(Kind::UnexpectedWithMessageFailure, std::move(message));
  }
  static DBFailure unexpected() { return DBFailure(Kind::UnexpectedFailure); }
  static DBFailure insufficientPermissions() { return DBFailure(Kind::InsufficientPermissionsFailure); }
  static DBFailure of(Kind kind) { return DBFailure(kind); }

  Kind kind() const { return kind_; }
  bool is(Kind kind) const { return kind_ == kind; }
  // The detail of a not-found failure, the message of a rule-denied or unexpected-with-message one.
  const std::optional<std::string>& text() const { return text_; }

  std::string debugLabel() const;
  // The translation key of the user message; nullopt for the members that carry their own text.
  std::optional<std::string> messageKey() const;
  // The text shown to the user.
  std::string getMessage(const Translate& translate) const;

  bool operator==(const DBFailure&) const = default;  // identity (copies are equal)

 private:
  explicit DBFailure(Kind kind, std::optional<std::string> text = std::nullopt)
      : kind_(kind), text_(std::move(text)) {}
  Kind kind_;
  std::optional<std::string> text_;
  FailureIdentity identity_;
};

}  // namespace grv
