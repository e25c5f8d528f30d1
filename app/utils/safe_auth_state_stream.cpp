#include "app/utils/safe_auth_state_stream.h"

#include "platform/log/logger.h"

namespace grv {

Stream<AuthState> SafeAuthStateStream::withoutAuthErrors(Stream<AuthState> source, std::string tag) {
  const bool broadcast = source.isBroadcast();
  return Stream<AuthState>(
      [source = std::move(source), tag = std::move(tag)](Sink<AuthState> sink) {
        return source.listen(Sink<AuthState>{std::move(sink.data),
                                             [tag](std::exception_ptr) {
                                               logger().debug("[" + tag + "] auth stream error (handled)");
                                             },
                                             std::move(sink.done)});
      },
      broadcast);
}

}  // namespace grv
