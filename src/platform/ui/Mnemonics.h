#pragma once
#include <QString>

namespace ui {

// The text a button, check box or group title shows: "&x" as an underlined x
// and "&&" as "&".
QString WithoutMnemonics(const QString& text);

}  // namespace ui
