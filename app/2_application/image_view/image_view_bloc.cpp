#include "app/2_application/image_view/image_view_bloc.h"

#include "platform/log/logger.h"

namespace grv {

ImageViewState ImageViewState::initial(std::vector<std::string> images) {
  ImageViewState state;
  if (!images.empty()) state.selectedIndex = 0;
  state.images = std::move(images);
  return state;
}

ImageViewState ImageViewState::copyWith(std::size_t index) const {
  ImageViewState next = *this;
  next.selectedIndex = index;
  return next;
}

std::optional<std::string> ImageViewState::first() const {
  if (images.empty()) return std::nullopt;
  return images.front();
}

ImageViewBloc::ImageViewBloc(std::vector<std::string> images) : Bloc(ImageViewState::initial(std::move(images))) {
  on<ImageViewSelectEvent>([this](ImageViewSelectEvent e, Emitter<ImageViewState>& emit) -> Task<void> {
    logger().debug("ImageViewSelectEvent " + std::to_string(e.index));
    select(e.index, emit);
    co_return;
  });
  on<ImageViewNextEvent>([this](ImageViewNextEvent, Emitter<ImageViewState>& emit) -> Task<void> {
    logger().debug("ImageViewNextEvent");
    step(1, emit);
    co_return;
  });
  on<ImageViewPreviousEvent>([this](ImageViewPreviousEvent, Emitter<ImageViewState>& emit) -> Task<void> {
    logger().debug("ImageViewPreviousEvent");
    step(-1, emit);
    co_return;
  });
}

void ImageViewBloc::select(std::size_t index, Emitter<ImageViewState>& emit) {
  // A position outside the list is a caller's mistake: logged, the selection stays.
  if (index >= state().images.size()) {
    logger().debug("ImageViewBloc: index " + std::to_string(index) + " is not a position of the " +
                   std::to_string(state().images.size()) + " pictures");
    return;
  }
  emit(state().copyWith(index));
}

void ImageViewBloc::step(int delta, Emitter<ImageViewState>& emit) {
  const auto count = state().images.size();
  if (count == 0) return;
  const std::size_t current = state().selectedIndex.value_or(0);
  if (delta > 0 && current + 1 < count) emit(state().copyWith(current + 1));
  if (delta < 0 && current > 0) emit(state().copyWith(current - 1));
}

void ImageViewBloc::onChange(const ImageViewState& current, const ImageViewState& next) {
  Bloc::onChange(current, next);
  logger().debug("ImageViewState changed. SelectedIndex: " +
                 (next.selectedIndex ? std::to_string(*next.selectedIndex) : std::string("null")));
}

void ImageViewBloc::onError(std::exception_ptr error) {
  logger().debug("ImageViewBloc error: " + describeException(error));
}

}  // namespace grv
