#pragma once
// Whether downloaded or stored bytes are a picture: what the picture caches ask before they keep
// an answer and when they read a kept one back. A page of a captive portal, an error text or a
// cut file is no picture.
//
// The check reads the picture's header as QImageReader does (its size; the whole picture only
// for a format that cannot tell its size from the header). It blocks: run it on the
// BackgroundExecutor.
#include <QByteArray>
#include <filesystem>

namespace grv {

// Bytes that QImageReader can read as a picture with a non-empty size; of `format` ("png") when
// one is given, else of any format it knows, decided by content.
bool isReadablePicture(const QByteArray& bytes, const char* format = nullptr);
// The same for a file, decided by content whatever its name; false when it cannot be opened.
bool isReadablePictureFile(const std::filesystem::path& file, const char* format = nullptr);

}  // namespace grv
