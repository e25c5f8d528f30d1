#pragma once
// The season start picker: the four season start days of one garden, each picked as a date of
// the current year, edited on a copy. Answers the garden with all four days set (also those not
// touched, so unset days are stored as their defaults) after Save, nothing after Cancel or a
// click outside. Semantics ids: "garden.season" with "garden.season.<winter|spring|summer|autumn|
// cancel|save>"; the date picker "garden.season.picker" with "garden.season.picker.<calendar|
// cancel|ok>".
#include <optional>
#include <string>

#include <QString>

#include "app/1_presentation/garden/widgets/garden_edit_widgets/garden_dialog_deps.h"
#include "app/3_domain/entities/garden.h"
#include "platform/async/task.h"

class QWidget;

namespace grv {

Task<std::optional<Garden>> showSeasonStartPickerDialog(QWidget* context, Garden garden);

// The calendar section's button "tCURRENTSEASON: <the garden's phase now>", framed in the phase's
// colour (semantics id "garden.season.current"): it opens the picker and sends what the picker
// answers to the view tree's garden state holder as an edit.
QWidget* createCurrentSeasonButton(Garden garden, QWidget* parent, GardenDialogDeps deps = {});

// The first and the last date of a phase in the current year, "d. MMM" in the locale (the
// current language when none), joined by " – ".
QString seasonPhaseDateRangeLabel(const Garden& garden, int phase, std::optional<std::string> localeName = std::nullopt);

}  // namespace grv
