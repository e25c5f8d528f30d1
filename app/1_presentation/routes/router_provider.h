#pragma once
#include "app/1_presentation/routes/router.h"

namespace grv {

// The process-wide router, created on first use; it lives for the process.
AppRouter& appRouter();

}  // namespace grv
