#pragma once
// The program speaks German whatever locale the desktop runs in: Qt's own
// texts (file dialogs, type names, dates) follow the German locale, while
// numbers of the C runtime stay in the C locale.
namespace sys {

// Call before the QApplication is constructed: sets Qt's default locale to
// German and points the locale environment that Qt and the C runtime read
// at German (when the system has the German locale), with LC_NUMERIC "C" and
// the character encoding the user had.
void UseGermanLocale();

// Call right after the QApplication is constructed: its start set the C
// runtime's locale from the environment; numbers stay in the C locale.
void KeepCNumbers();

}  // namespace sys
