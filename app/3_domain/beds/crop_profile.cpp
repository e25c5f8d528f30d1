#include "app/3_domain/beds/crop_profile.h"

namespace grv {

bool CropProfile::prefersTransplant() const {
  if (!daysTransplant) return false;
  if (!canDirectSow()) return true;
  return !nurseryMonths.empty() && nurseryDays >= 28;
}

}  // namespace grv
