#pragma once
// Cubit<S>: a state holder driven by method calls. Subclasses add the methods and call emit();
// work that waits runs through launch() (see state_holder.h), which keeps the cubit alive until
// the work returns and drops the work's emits after close():
//
//   class GardensCubit : public Cubit<GardensState> {
//    public:
//     explicit GardensCubit(std::shared_ptr<GardenRepository> repo) : Cubit(GardensState{}), repo_(repo) {}
//     void refresh() {
//       emit(state().loading());
//       launch([this](Emitter<GardensState>& emit) -> Task<void> {
//         auto gardens = co_await repo_->gardens();
//         emit(state().loaded(std::move(gardens)));
//       });
//     }
//   };
//   auto cubit = std::make_shared<GardensCubit>(repo);   // launch() needs a shared owner
//
// Never spawn a coroutine that captures `this` from a cubit: it would resume into a destroyed
// cubit. A screen renders state() once, then listens to stream() and cancels its subscription
// when it closes.
#include "platform/state/state_holder.h"

namespace grv {

template <class S>
class Cubit : public StateHolder<S> {
 public:
  explicit Cubit(S initial) : StateHolder<S>(std::move(initial)) {}

  // Sets and announces the next state; an equal state is not emitted again. Throws
  // StreamStateError after close() (emits of launched work are dropped instead).
  void emit(S next) { this->emitState(std::move(next)); }
  // Ends the state stream: launched work's emitters become done, further emits throw. Closing
  // twice is allowed.
  void close() { this->closeStates(); }
};

}  // namespace grv
