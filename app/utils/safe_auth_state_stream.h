#pragma once
// SafeAuthStateStream: the backend client's authentication events without their errors, for
// listeners that must keep hearing events after a failed one (the user state holder, the
// garden repository).
#include <string>

#include "platform/async/stream.h"
#include "platform/backend/auth.h"

namespace grv {

struct SafeAuthStateStream {
  // The same events; each error is dropped with the debug line "[<tag>] auth stream error
  // (handled)". The tag names the listener ("UserCubit", "GardenMultisourceRepository", ...).
  static Stream<AuthState> withoutAuthErrors(Stream<AuthState> source, std::string tag);
};

}  // namespace grv
