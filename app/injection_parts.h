#pragma once
// The parts of the locator's registrations that registerServices calls, each compiled on its own.
#include <functional>

#include "platform/di/service_locator.h"

namespace grv {

// The catalogue's backend services: varieties, content translation, identification and the
// assistant. Each is one object for the process, made on first use.
void registerPlantBackendServices(ServiceLocator& locator);
// The garden holder and its services, the roadmaps and garden page holders, the bed planner,
// notes and task reminders.
void registerGardenState(ServiceLocator& locator);
// Ratings, offers, likes, varieties, translations, the glossary, the plant search, favourites
// and snack bars.
void registerPlantState(ServiceLocator& locator);
// Plant comments: their stores, the like holder (one per process) and the comment holder (one
// per request).
void registerCommentState(ServiceLocator& locator);
// The authentication state holder's garden reset: a garden state holder of its own (made at the
// first reset, so that a start without sign-out opens no garden store) and the pages' last list.
std::function<void()> authBlocGardenReset(ServiceLocator* locator);

}  // namespace grv
