#pragma once
// ImageViewBloc: which picture of a multi-picture view (the plant pages' carousel) is selected.
// The holder keeps picture references (addresses or file paths), never widgets; the view draws
// them. The list is fixed for the life of the holder.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/state/bloc.h"

namespace grv {

struct ImageViewState {
  std::vector<std::string> images;           // picture references in display order
  std::optional<std::size_t> selectedIndex;  // none only when the list is empty

  // Index 0 for a non-empty list, none for an empty one.
  static ImageViewState initial(std::vector<std::string> images);
  ImageViewState copyWith(std::size_t index) const;
  std::optional<std::string> first() const;
  bool hasImages() const { return !images.empty(); }
  bool operator==(const ImageViewState&) const = default;
};

struct ImageViewSelectEvent {
  std::size_t index = 0;
};
struct ImageViewNextEvent {};
struct ImageViewPreviousEvent {};
using ImageViewEvent = std::variant<ImageViewSelectEvent, ImageViewNextEvent, ImageViewPreviousEvent>;

class ImageViewBloc : public Bloc<ImageViewEvent, ImageViewState> {
 public:
  explicit ImageViewBloc(std::vector<std::string> images);

 protected:
  void onChange(const ImageViewState& current, const ImageViewState& next) override;
  void onError(std::exception_ptr error) override;

 private:
  void select(std::size_t index, Emitter<ImageViewState>& emit);
  void step(int delta, Emitter<ImageViewState>& emit);
};

}  // namespace grv
