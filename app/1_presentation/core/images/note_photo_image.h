#pragma once
// NotePhotoImage: one photo of a note (a garden, task or story photo). It finds the best source,
// prefers the copy on this device, else signs a storage address in the bucket "note-photo" (the
// public address when signing fails), and keeps a photo it had to fetch as a local copy in
// "note_photos" (recorded in the photo's local row) so that the next view needs no network. A
// photo that cannot be shown leaves a broken-image box; failures are logged, never shown.
#include <QImage>
#include <QWidget>
#include <memory>
#include <optional>
#include <string>

#include "app/1_presentation/core/images/box_fit.h"
#include "platform/async/task.h"

namespace grv {

class BackendClient;
class NotePhotoLocalDataSource;
class PhotoStorageService;

// What the view reads; fields left empty come from the service locator and the shared client.
struct NotePhotoServices {
  std::shared_ptr<NotePhotoLocalDataSource> photos;
  std::shared_ptr<PhotoStorageService> storage;
  std::shared_ptr<BackendClient> backend;
  NotePhotoServices resolved() const;
};

enum class NotePhotoSourceKind { local, remote, placeholder };

struct NotePhotoSource {
  NotePhotoSourceKind kind = NotePhotoSourceKind::placeholder;
  std::string location;                  // the file (local) or the address (remote)
  std::optional<std::string> cloudPath;  // local only: the storage path to fall back to
  bool operator==(const NotePhotoSource&) const = default;
};

// The storage path in a text: trimmed; none when empty, a "file:" address or an absolute path.
std::optional<std::string> notePhotoBucketPath(const std::optional<std::string>& text);

// Finds the photo's source. A photo fetched from storage that has a local row is copied to this
// device in the background (not awaited).
Task<NotePhotoSource> resolveNotePhotoSource(NotePhotoServices services, std::string photoId,
                                             std::optional<std::string> fallbackPath);
// Downloads the address into "note_photos" and records the copy as the photo's local path. The
// file is written whole or not at all; a failure (an answer other than 200 included) is logged
// and leaves the row as it was. Answers the file written.
Task<std::optional<std::string>> warmNotePhotoCache(NotePhotoServices services, std::string photoId,
                                                    std::string storagePath, std::string address);

class NotePhotoImage : public QWidget {
 public:
  enum class Shown { loading, picture, broken };

  NotePhotoImage(std::string photoId, std::optional<std::string> fallbackPath, BoxFit fit = BoxFit::cover,
                 std::optional<double> borderRadius = std::nullopt, QWidget* parent = nullptr,
                 NotePhotoServices services = {});
  ~NotePhotoImage() override;

  // Another photo: resolved again when the id or the fallback path differs.
  void setPhoto(std::string photoId, std::optional<std::string> fallbackPath);

  Shown shown() const { return shown_; }
  const std::optional<NotePhotoSource>& source() const { return source_; }
  const QImage& picture() const { return picture_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void resolve();
  void display(NotePhotoSource source, std::uint64_t generation);

  std::string photoId_;
  std::optional<std::string> fallbackPath_;
  BoxFit fit_;
  std::optional<double> borderRadius_;
  NotePhotoServices services_;
  std::uint64_t generation_ = 0;
  std::optional<NotePhotoSource> source_;
  Shown shown_ = Shown::loading;
  QImage picture_;
};

}  // namespace grv
