// Picking a photo: the desktop's file dialog, the compressed JPEG with its bytes, a cancel that
// writes nothing, a picture that cannot be prepared, and the temporary file going with discard.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "app/1_presentation/core/images/picked_photo.h"
#include "event_loop_support.h"
#include "platform/backend/backend_test_support.h"

namespace grv {
namespace {

// A data folder of its own for the test (the upload folder lies in it), restored afterwards.
struct PickedPhotoDataFolder {
  QTemporaryDir dir;
  QByteArray previous = qgetenv("XDG_DATA_HOME");
  bool hadPrevious = qEnvironmentVariableIsSet("XDG_DATA_HOME");
  PickedPhotoDataFolder() { qputenv("XDG_DATA_HOME", dir.path().toUtf8()); }
  ~PickedPhotoDataFolder() {
    if (hadPrevious) qputenv("XDG_DATA_HOME", previous);
    else qunsetenv("XDG_DATA_HOME");
  }
  QStringList uploads() const {
    QStringList files;
    for (const QString& folder : QDir(dir.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
      for (const QString& f : QDir(dir.path() + "/" + folder + "/pending_uploads").entryList(QDir::Files))
        files << dir.path() + "/" + folder + "/pending_uploads/" + f;
    return files;
  }
};

QString writePickedPhotoSource(const QTemporaryDir& dir, const QString& name, QSize size) {
  QImage image(size, QImage::Format_RGB32);
  QRandomGenerator random(7);
  for (int y = 0; y < size.height(); ++y)
    for (int x = 0; x < size.width(); ++x) image.setPixel(x, y, random.generate() | 0xff000000u);
  const QString path = dir.filePath(name);
  image.save(path, "JPEG", 95);
  return path;
}

QFileDialog* openPhotoPicker() {
  QFileDialog* found = nullptr;
  spinUntil([&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible() && d->objectName() == "photoPicker.dialog") found = d;
    return found != nullptr;
  });
  return found;
}

TEST(PickedPhoto, TheChosenPictureIsCompressedIntoTheUploadFolderAndDiscardDeletesIt) {
  PickedPhotoDataFolder data;
  QTemporaryDir sources;
  const QString source = writePickedPhotoSource(sources, "garden.jpg", QSize(1600, 1000));
  QWidget page;
  std::optional<PickPhotoResult> result;
  spawnFn([&]() -> Task<void> { result = co_await pickPhoto(&page); });
  QFileDialog* dialog = openPhotoPicker();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
  dialog->selectFile(source);
  QMetaObject::invokeMethod(dialog, "accept");
  ASSERT_TRUE(spinUntil([&] { return result.has_value(); }, 20000));
  ASSERT_FALSE(result->cancelled);
  ASSERT_TRUE(result->photo);
  const PickedPhoto photo = *result->photo;
  EXPECT_EQ(data.uploads(), QStringList{photo.path()});
  EXPECT_EQ(photo.mimeType(), "image/jpeg");
  QFile file(photo.path());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), photo.bytes());
  EXPECT_LE(photo.bytes().size(), 500 * 1024);
  QImage decoded = QImage::fromData(photo.bytes(), "JPEG");
  EXPECT_LE(std::max(decoded.width(), decoded.height()), 1280);
  const QImage preview = testing::run(photo.preview(100));
  EXPECT_EQ(preview.height(), 100);
  EXPECT_EQ(preview.width(), 100 * decoded.width() / decoded.height());

  testing::run(photo.discard());
  EXPECT_FALSE(QFile::exists(photo.path()));
  testing::run(photo.discard());  // a second discard finds nothing and does not fail
}

TEST(PickedPhoto, ClosingThePickerIsACancelThatWritesNothing) {
  PickedPhotoDataFolder data;
  QWidget page;
  std::optional<PickPhotoResult> result;
  spawnFn([&]() -> Task<void> { result = co_await pickPhoto(&page); });
  QFileDialog* dialog = openPhotoPicker();
  ASSERT_NE(dialog, nullptr);
  dialog->reject();
  ASSERT_TRUE(spinUntil([&] { return result.has_value(); }));
  EXPECT_TRUE(result->cancelled);
  EXPECT_FALSE(result->photo);
  EXPECT_TRUE(data.uploads().isEmpty());
}

TEST(PickedPhoto, PreparingFollowsTheCopyThroughRuleAndGivesNothingForAFileThatIsNoPicture) {
  QTemporaryDir dir;
  const QString small = writePickedPhotoSource(dir, "small.jpg", QSize(200, 150));
  QFile noPicture(dir.filePath("notes.jpg"));
  ASSERT_TRUE(noPicture.open(QIODevice::WriteOnly));
  noPicture.write("not a picture");
  noPicture.close();
  QFile original(small);
  ASSERT_TRUE(original.open(QIODevice::ReadOnly));
  const QByteArray originalBytes = original.readAll();

  PickedPhotoOptions options;
  options.folder = dir.filePath("out").toStdString();
  const auto reencoded = testing::run(PickedPhoto::prepare(small, options));
  ASSERT_TRUE(reencoded);
  EXPECT_NE(reencoded->bytes(), originalBytes);  // a maximum side below 2000 re-encodes
  options.maxDimension = 2000;
  const auto copied = testing::run(PickedPhoto::prepare(small, options));
  ASSERT_TRUE(copied);
  EXPECT_EQ(copied->bytes(), originalBytes);  // small enough: copied byte for byte
  EXPECT_NE(copied->path(), reencoded->path());
  options.maxDimension = 1280;
  EXPECT_FALSE(testing::run(PickedPhoto::prepare(noPicture.fileName(), options)));
  EXPECT_FALSE(testing::run(PickedPhoto::prepare(dir.filePath("missing.jpg"), options)));
}

}  // namespace
}  // namespace grv
