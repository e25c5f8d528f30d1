#pragma once
// The reading of a species' mycorrhiza text and root type (for the mycorrhiza overlay).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace grv {

// Mycorrhiza types with their catalogue codes: am "AM" (arbuscular), ecm "ECM" (ecto), erm "ERM"
// (ericoid), orm "ORM" (orchid), nm "NM" (non-mycorrhizal).
enum class MycorrhizaType { am, ecm, erm, orm, nm };
// How a root system spreads.
enum class RootSpread { flat, heart, tap, unknown };

std::string_view mycorrhizaCode(MycorrhizaType type);  // "ECM"
std::string toString(MycorrhizaType type);             // "MycorrhizaType.ecm"
std::string toString(RootSpread spread);               // "RootSpread.flat"

// The types named in a comma-separated text (codes in any case), each once in first-seen order;
// unknown codes are ignored.
std::vector<MycorrhizaType> parseMycorrhiza(const std::optional<std::string>& text);
// The root spread of a root type text: tokens split at blanks and , . ; / [ ] - ■ * ";
// flat (a token starting with "F" but not "FI", "f" followed by "b", or "FH") wins over heart
// ("H", "FH", "RH"), heart over tap ("T").
RootSpread rootSpreadOf(std::string_view rootType);

}  // namespace grv
