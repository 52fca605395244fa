#pragma once
// Small helpers of the ID lists on the routing pages (router cards and the
// service-filter cards): reading an ID the user typed, deleting a list entry
// with its placeholder, and telling a placeholder list from a filled one.
#include <QString>
#include <cstdint>

namespace ui { class ComboBox; class Window; }

namespace routers {

// What an id field holds: a 16-bit id, a PID, or the PID of a table the
// card forms itself (ReadTypedTablePid: 0 refused).
enum class IdKind { Id, Pid, TablePid };

// An id of the given kind typed by the user into field fieldId of owner, in
// the base owner shows its ids in (IdsShownHex). Decimal input refuses letters
// with "Buchstaben sind bei der dezimalen Eingabe nicht erlaubt!", any other
// text that is no number of the kind's range with that range; the focus then
// goes back into the field, target stays as it was and the result is false.
// A field that keeps its stored value (KeepsStoredValue: disabled, or still
// showing the program's own text) refuses nothing: target, which the caller
// set to the stored value, stays, and the result is true.
bool ReadIdField(ui::Window* owner, int fieldId, const QString& text, IdKind kind, uint16_t& target);

// Deletes the selected entry unless the list shows a placeholder ("keine",
// "alle"); an emptied list gets "alle" (allPlaceholder) or "keine". The first
// entry is selected.
void DeleteSelectedListEntry(ui::ComboBox& list, bool allPlaceholder);

// True when the list's first entry is a placeholder: it contains a lowercase
// "e", which "keine" and "alle" do and hexadecimal entries never do.
bool IsPlaceholderList(const ui::ComboBox& list);

// An ID as the lists show it: "%.4X".
QString Hex4(uint16_t v);
// A prompt for a PID or a 16-bit id takes four hexadecimal digits, as many
// as the word keeps, so nothing typed is ever cut.
inline constexpr int kPromptHexDigits = 4;
// An ID of a list entry the program wrote (ReadPromptHexId); a text
// without a number gives 0.
uint16_t ReadHexId(const QString& text);
// Adds text unless an entry beginning with it exists; a placeholder list is
// emptied first. The first entry is selected.
void AddListEntry(ui::ComboBox& list, const QString& text);
// The text prompt for a hexadecimal ID, taking four hex digits; false when
// the user cancelled.
bool PromptHexId(ui::Window* owner, const QString& prompt, uint16_t& value);
// The prompt for a PID: as PromptHexId, then a value above 1FFF is refused
// with the PID range and false returned, nothing being taken.
bool PromptPid(ui::Window* owner, const QString& prompt, uint16_t& value);
// The list shows texts, or "keine" when there are none; the first entry is selected.
void FillList(ui::ComboBox& list, const QStringList& texts);
// The entries of a list as texts; none for a placeholder list.
QStringList ListEntries(const ui::ComboBox& list);

}  // namespace routers
