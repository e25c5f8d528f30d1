#pragma once
// Note: one entry of the garden journal, with optional links, task and photos; and its
// visibility (private, public, or shared as a story).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/3_domain/entities/note_photo.h"
#include "app/3_domain/entities/note_task.h"
#include "platform/time/date_time.h"

namespace grv {

enum class NoteVisibility { private_, public_, story };

struct NoteVisibilityX {
  // The value whose name equals the text exactly ("private", "public", "story"), else private.
  static NoteVisibility fromName(std::string_view text);
};
std::string_view toName(NoteVisibility visibility);  // "private", "public", "story"
std::string toString(NoteVisibility visibility);     // "NoteVisibility.story"

struct NotePatch {
  std::optional<std::string> gardenPlantId;
  bool clearGardenPlantId = false;  // wins over a given gardenPlantId
  std::optional<std::vector<NotePhoto>> photos;
  std::optional<bool> pinned;
};

struct Note {
  std::string id;  // temporary non-numeric ids until the backend has the note
  std::string userId;
  std::optional<std::string> title;
  std::optional<std::string> note;
  DateTime createdAt;
  std::optional<DateTime> lastModified;
  bool pinned = false;
  bool isPublic = false;
  std::optional<DateTime> storySharedAt;
  std::optional<std::string> notebookId;
  std::optional<std::string> gardenId;
  std::optional<std::string> gardenPlantId;
  std::optional<std::string> plantId;
  std::optional<std::string> animalId;
  std::optional<std::string> gardenanimalId;
  std::optional<std::string> userDisplayName;
  std::optional<NoteTask> task;
  std::vector<NotePhoto> photos;

  // story when shared as a story, else public when public, else private.
  NoteVisibility visibility() const {
    if (storySharedAt) return NoteVisibility::story;
    return isPublic ? NoteVisibility::public_ : NoteVisibility::private_;
  }
  Note copyWith(const NotePatch& patch) const;
  bool operator==(const Note&) const = default;
};

}  // namespace grv
