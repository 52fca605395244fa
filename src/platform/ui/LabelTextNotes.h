#pragma once
// For tests: while on, every text the program writes into a label of a
// dialog or page (Control::SetText) is noted under (template of the dialog
// or page, control id), the widest of them kept, so that a test can require
// a longest text for every label written at run time.
#include <QString>
#include <map>
#include <utility>

namespace ui {

void NoteLabelTexts(bool on);   // on: forgets what was noted before
const std::map<std::pair<int, int>, QString>& LabelTextsNoted();

}  // namespace ui
