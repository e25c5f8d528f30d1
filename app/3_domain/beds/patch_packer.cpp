#include "app/3_domain/beds/patch_packer.h"

namespace grv {

std::int64_t PatchResult::placedOf(const std::string& id) const {
  auto it = placed.find(id);
  return it == placed.end() ? 0 : it->second;
}
PatchResult PatchPacker::pack(const std::vector<P2>&, const std::vector<PatchItem>&, PatchArrangement, std::int64_t) {
  return {};
}
std::vector<PatchItem> PatchPacker::ordered(const std::vector<PatchItem>& items) { return items; }
std::int64_t PatchPacker::capacity(const std::vector<P2>&, const PatchResult&, const CropProfile&, PatchArrangement,
                                   const std::map<std::string, CropProfile>&, std::int64_t) {
  return 0;
}
double PatchPacker::spacingOf(const CropProfile&) { return 0.05; }

}  // namespace grv
