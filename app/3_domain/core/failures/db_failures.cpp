#include "app/3_domain/core/failures/db_failures.h"

namespace grv {

std::string DBFailure::debugLabel() const {
  switch (kind_) {
    case Kind::NoUserFailure: return "NoUser";
    case Kind::SessionExpiredFailure: return "SessionExpired";
    case Kind::NotFoundFailure: return text_ ? "NotFound(" + *text_ + ")" : "NotFound";
    case Kind::NoInternetFailure: return "NoInternet";
    case Kind::PlantNotFoundFailure: return "PlantNotFound";
    case Kind::EmptyDataFailure: return "EmptyData";
    case Kind::UpdateFailure: return "Update";
    case Kind::DeleteFailure: return "Delete";
    case Kind::UpsertFailure: return "Upsert";
    case Kind::InsertFailure: return "Insert";
    case Kind::RuleDeniedFailure: return "RuleDenied(" + text_.value_or("") + ")";
    case Kind::UnexpectedWithMessageFailure: return "Unexpected(" + text_.value_or("") + ")";
    case Kind::UnexpectedFailure: return "Unexpected";
    case Kind::InsufficientPermissionsFailure: return "InsufficientPermissions";
  }
  return "Unexpected";
}

std::optional<std::string> DBFailure::messageKey() const {
  switch (kind_) {
    case Kind::NoUserFailure: return "tNO_USER_FOUND";
    case Kind::SessionExpiredFailure: return "tSESSION_EXPIRED_DETAIL";
    case Kind::NotFoundFailure: return "tNOT_FOUND_OR_DELETED";
    case Kind::NoInternetFailure: return "tNO_INTERNET";
    case Kind::PlantNotFoundFailure: return "tPLANT_NOT_FOUND";
    case Kind::EmptyDataFailure: return "tEMPTY_DATA";
    case Kind::UpdateFailure: return "tUPDATE_ERROR";
    case Kind::DeleteFailure: return "tDELETE_ERROR";
    case Kind::UpsertFailure: return "tUPSERT_ERROR";
    case Kind::InsertFailure: return "tINSERT_ERROR";
    case Kind::RuleDeniedFailure:
    case Kind::UnexpectedWithMessageFailure: return std::nullopt;
    case Kind::UnexpectedFailure: return "tUNEXPECTED_ERROR";
    case Kind::InsufficientPermissionsFailure: return "tINSUFFICIENT_PERMISSIONS";
  }
  return "tUNEXPECTED_ERROR";
}

std::string DBFailure::getMessage(const Translate& translate) const {
  if (auto key = messageKey()) return translate ? translate(*key) : *key;
  return text_.value_or("");
}

}  // namespace grv
