#pragma once
// ReportFailure: the failures of user content reports (validation, duplicates, the database and
// the server). Every member carries a message.
#include <string>

#include "app/3_domain/core/failures/failure_identity.h"

namespace grv {

class ReportFailure {
 public:
  enum class Kind { ReportValidationFailure, ReportDuplicateFailure, ReportDatabaseFailure, ReportServerFailure };

  static ReportFailure validation(std::string message) { return {Kind::ReportValidationFailure, std::move(message)}; }
  static ReportFailure duplicate(std::string message) { return {Kind::ReportDuplicateFailure, std::move(message)}; }
  static ReportFailure database(std::string message) { return {Kind::ReportDatabaseFailure, std::move(message)}; }
  static ReportFailure server(std::string message) { return {Kind::ReportServerFailure, std::move(message)}; }

  Kind kind() const { return kind_; }
  bool is(Kind kind) const { return kind_ == kind; }
  const std::string& message() const { return message_; }
  // "ReportFailure: <message>"
  std::string toString() const { return "ReportFailure: " + message_; }

  bool operator==(const ReportFailure&) const = default;  // identity (copies are equal)

 private:
  ReportFailure(Kind kind, std::string message) : kind_(kind), message_(std::move(message)) {}
  Kind kind_;
  std::string message_;
  FailureIdentity identity_;
};

}  // namespace grv
