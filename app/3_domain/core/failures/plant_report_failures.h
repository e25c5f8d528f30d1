#pragma once
// PlantReportFailure: the failures of the repository of change reports on catalogue plants.
// Every member carries a message for the logs and names a translation key for the user.
#include <string>

#include "app/3_domain/core/failures/failure_identity.h"

namespace grv {

class PlantReportFailure {
 public:
  enum class Kind {
    PlantReportNetworkFailure,
    PlantReportRateLimitFailure,
    PlantReportEmptyFailure,
    PlantReportNotAllowedFailure,
    PlantReportAlreadyReviewedFailure,
    PlantReportUnknownFailure,
  };

  PlantReportFailure(Kind kind, std::string message) : kind_(kind), message_(std::move(message)) {}

  Kind kind() const { return kind_; }
  const std::string& message() const { return message_; }

  std::string className() const {
    switch (kind_) {
      case Kind::PlantReportNetworkFailure: return "PlantReportNetworkFailure";
      case Kind::PlantReportRateLimitFailure: return "PlantReportRateLimitFailure";
      case Kind::PlantReportEmptyFailure: return "PlantReportEmptyFailure";
      case Kind::PlantReportNotAllowedFailure: return "PlantReportNotAllowedFailure";
      case Kind::PlantReportAlreadyReviewedFailure: return "PlantReportAlreadyReviewedFailure";
      case Kind::PlantReportUnknownFailure: return "PlantReportUnknownFailure";
    }
    return "PlantReportUnknownFailure";
  }
  std::string messageKey() const {
    switch (kind_) {
      case Kind::PlantReportNetworkFailure: return "tFEATURE_NEEDS_INTERNET";
      case Kind::PlantReportRateLimitFailure: return "tPLANT_REPORT_ERR_RATE_LIMIT";
      case Kind::PlantReportEmptyFailure: return "tPLANT_REPORT_ERR_EMPTY";
      case Kind::PlantReportNotAllowedFailure: return "tPLANT_REPORT_ERR_NOT_ALLOWED";
      case Kind::PlantReportAlreadyReviewedFailure: return "tPLANT_REPORT_ERR_ALREADY_REVIEWED";
      case Kind::PlantReportUnknownFailure: return "tPLANT_REPORT_ERR_UNKNOWN";
    }
    return "tPLANT_REPORT_ERR_UNKNOWN";
  }
  // "PlantReportFailure(PlantReportRateLimitFailure): <message>"
  std::string toString() const { return "PlantReportFailure(" + className() + "): " + message_; }

  bool operator==(const PlantReportFailure&) const = default;  // identity (copies are equal)

 private:
  Kind kind_;
  std::string message_;
  FailureIdentity identity_;
};

}  // namespace grv
