#pragma once
// Cubit<S>: a state holder driven by method calls. Subclasses add the methods and call emit().
//
//   class CounterCubit : public Cubit<int> {
//    public:
//     CounterCubit() : Cubit(0) {}
//     void increment() { emit(state() + 1); }
//   };
//
// A screen renders state() once, then listens to stream() and cancels its subscription when it
// closes.
#include "platform/state/state_holder.h"

namespace grv {

template <class S>
class Cubit : public StateHolder<S> {
 public:
  explicit Cubit(S initial) : StateHolder<S>(std::move(initial)) {}

  // Sets and announces the next state; an equal state is not emitted again. Throws
  // StreamStateError after close().
  void emit(S next) { this->emitState(std::move(next)); }
  // Ends the state stream; further emits throw. Closing twice is allowed.
  void close() { this->closeStates(); }
};

}  // namespace grv
