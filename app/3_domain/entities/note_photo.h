#pragma once
// NotePhoto: one photo of a note, and NotePhotoKind (a camera or library photo, or a captured
// map or view image).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/time/date_time.h"

namespace grv {

enum class NotePhotoKind { photo, screenshot };

struct NotePhotoKindX {
  // Exactly "screenshot" gives screenshot; anything else, and nothing, gives photo.
  static NotePhotoKind fromString(const std::optional<std::string>& text) {
    return text && *text == "screenshot" ? NotePhotoKind::screenshot : NotePhotoKind::photo;
  }
};
inline std::string_view toName(NotePhotoKind kind) {
  return kind == NotePhotoKind::screenshot ? "screenshot" : "photo";
}
inline std::string toString(NotePhotoKind kind) { return "NotePhotoKind." + std::string(toName(kind)); }

struct NotePhoto {
  std::string id;
  std::string noteId;
  std::string photoPath;  // storage path once uploaded, before that the local full-size file
  std::optional<std::string> subtitle;
  DateTime uploadTime;
  std::string userId;
  NotePhotoKind kind = NotePhotoKind::photo;
  std::optional<std::int64_t> sizeBytes;

  bool operator==(const NotePhoto&) const = default;
};

}  // namespace grv
