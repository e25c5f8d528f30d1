#include "platform/async/task.h"

#include <cstdio>
#include <mutex>

namespace grv {

namespace {
std::mutex gMutex;
UnhandledTaskErrorHandler gHandler;
}  // namespace

UnhandledTaskErrorHandler setUnhandledTaskErrorHandler(UnhandledTaskErrorHandler handler) {
  std::lock_guard lock(gMutex);
  std::swap(gHandler, handler);
  return handler;
}

void reportUnhandledTaskError(std::exception_ptr error, const std::string& origin) {
  UnhandledTaskErrorHandler handler;
  {
    std::lock_guard lock(gMutex);
    handler = gHandler;
  }
  if (handler) {
    try {
      handler(error, origin);
      return;
    } catch (...) {
      std::fprintf(stderr, "The failure handler failed: %s\n", describeException(std::current_exception()).c_str());
    }
  }
  std::fprintf(stderr, "Unhandled failure in a task started at %s: %s\n", origin.c_str(),
               describeException(error).c_str());
}

std::string describeException(std::exception_ptr error) {
  if (!error) return "no error";
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (const std::string& s) {
    return s;
  } catch (const char* s) {
    return s;
  } catch (...) {
    return "unknown error";
  }
}

namespace detail {
std::string originOf(const std::source_location& where) {
  std::string file = where.file_name();
  auto slash = file.find_last_of('/');
  if (slash != std::string::npos) file = file.substr(slash + 1);
  return file + ":" + std::to_string(where.line());
}
}  // namespace detail

}  // namespace grv
