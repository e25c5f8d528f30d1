#pragma once
// content::Failure: the failures of the note, note photo (a full photo storage among them), garden photo, bed planner, comment,
// public garden statistics, shop product and garden vision repositories. Every member carries
// a message; two failures are equal when they are the same member with the same message.
#include <string>

#include "app/3_domain/core/failures/failure_identity.h"

namespace grv::content {

class Failure {
 public:
  enum class Kind { ServerFailure, CacheFailure, PermissionFailure, InvalidInputFailure, PhotoQuotaFailure };

  static Failure server(std::string message) { return Failure(Kind::ServerFailure, std::move(message)); }
  static Failure cache(std::string message) { return Failure(Kind::CacheFailure, std::move(message)); }
  static Failure permission(std::string message) { return Failure(Kind::PermissionFailure, std::move(message)); }
  static Failure invalidInput(std::string message) {
    return Failure(Kind::InvalidInputFailure, std::move(message));
  }
  // The user's photo storage is full.
  static Failure photoQuota(std::string message) { return Failure(Kind::PhotoQuotaFailure, std::move(message)); }

  Kind kind() const { return kind_; }
  bool is(Kind kind) const { return kind_ == kind; }
  const std::string& message() const { return message_; }

  std::string debugLabel() const {
    switch (kind_) {
      case Kind::ServerFailure: return "NoteServerFailure";
      case Kind::CacheFailure: return "NoteCacheFailure";
      case Kind::PermissionFailure: return "NotePermissionFailure";
      case Kind::InvalidInputFailure: return "NoteInvalidInputFailure";
      case Kind::PhotoQuotaFailure: return "NotePhotoQuotaFailure";
    }
    return "NoteServerFailure";
  }
  // "NotePermissionFailure: <message>"
  std::string toString() const { return debugLabel() + ": " + message_; }

  bool operator==(const Failure&) const = default;

 private:
  Failure(Kind kind, std::string message) : kind_(kind), message_(std::move(message)) {}
  Kind kind_;
  std::string message_;
};

}  // namespace grv::content

namespace grv::review {

// review::Failure: the failure of the review repository. Its single member is ServerFailure;
// it carries nothing and compares by identity.
class Failure {
 public:
  enum class Kind { ServerFailure };
  static Failure server() { return Failure(); }
  Kind kind() const { return Kind::ServerFailure; }
  bool operator==(const Failure&) const = default;  // identity (copies are equal)

 private:
  Failure() = default;
  FailureIdentity identity_;
};

}  // namespace grv::review
