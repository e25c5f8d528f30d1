#pragma once
// Exceptions that the data layer throws and catches inside itself. Their text forms (what())
// appear in the logs.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include "app/3_domain/core/failures/content_failures.h"
#include "app/3_domain/entities/content_translation.h"

namespace grv {

class ServerException : public std::runtime_error {
 public:
  explicit ServerException(std::string message)
      : std::runtime_error("ServerException: " + message), message_(std::move(message)) {}
  const std::string& message() const { return message_; }

 private:
  std::string message_;
};

class TranslationRequestException : public std::runtime_error {
 public:
  TranslationRequestException(TranslationErrorReason reason, std::string error)
      : std::runtime_error("TranslationRequestException(" + toString(reason) + ", " + error + ")"),
        reason_(reason), error_(std::move(error)) {}
  TranslationErrorReason reason() const { return reason_; }
  const std::string& error() const { return error_; }

 private:
  TranslationErrorReason reason_;
  std::string error_;
};

// A garden 3D model above the upload limit (50 MiB). A model of exactly the limit is allowed.
class GardenModelTooLargeException : public std::runtime_error {
 public:
  static constexpr std::int64_t kLimitBytes = 52'428'800;
  static bool isTooLarge(std::int64_t bytes) { return bytes > kLimitBytes; }
  explicit GardenModelTooLargeException(std::int64_t bytes)
      : std::runtime_error("GardenModelTooLargeException(" + std::to_string(bytes / 1'048'576) + " MB > " +
                           std::to_string(kLimitBytes / 1'048'576) + " MB)"),
        bytes_(bytes) {}
  std::int64_t bytes() const { return bytes_; }

 private:
  std::int64_t bytes_;
};

class GardenStrategyException : public std::runtime_error {
 public:
  explicit GardenStrategyException(std::string error) : std::runtime_error("GardenStrategyException: " + error) {}
};

class MapWatercolorException : public std::runtime_error {
 public:
  explicit MapWatercolorException(std::string error, std::optional<std::string> details = std::nullopt)
      : std::runtime_error("MapWatercolorException(" + error + (details ? ": " + *details : std::string()) + ")") {}
};

// The two outcomes of a replayed offline write other than success (the outbox's replay,
// pending_operations.h): a drop discards the queued write, a retry keeps it for a later pass.
// Both carry a message and, optionally, the text of their cause (the failure or error behind
// them), by which the outbox judges a retry: a local fault or a backend outage costs no attempt.
// Text form: "<Name>: <message>", then " | cause: <cause>" when there is a cause.
class OutboxOutcomeException : public std::runtime_error {
 public:
  const std::string& message() const { return message_; }
  const std::optional<std::string>& cause() const { return cause_; }

 protected:
  OutboxOutcomeException(const char* name, std::string message, std::optional<std::string> cause)
      : std::runtime_error(name + (": " + message) + (cause ? " | cause: " + *cause : "")),
        message_(std::move(message)), cause_(std::move(cause)) {}

 private:
  std::string message_;
  std::optional<std::string> cause_;
};

// An offline write that can never succeed and is discarded from the outbox.
class OutboxDropException : public OutboxOutcomeException {
 public:
  explicit OutboxDropException(std::string message, std::optional<std::string> cause = std::nullopt)
      : OutboxOutcomeException("OutboxDropException", std::move(message), std::move(cause)) {}
  OutboxDropException(std::string message, const content::Failure& cause)
      : OutboxDropException(std::move(message), cause.toString()) {}
};

// An offline write that is kept in the outbox for a later attempt.
class OutboxRetryException : public OutboxOutcomeException {
 public:
  explicit OutboxRetryException(std::string message, std::optional<std::string> cause = std::nullopt)
      : OutboxOutcomeException("OutboxRetryException", std::move(message), std::move(cause)) {}
  OutboxRetryException(std::string message, const content::Failure& cause)
      : OutboxRetryException(std::move(message), cause.toString()) {}
};

}  // namespace grv
