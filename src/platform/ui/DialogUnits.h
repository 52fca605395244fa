#pragma once
// The horizontal base unit of a font as dialog layouts measure it: the
// average width of the letters, rounded. A dialog unit across is a quarter
// of it.
#include <QFontMetrics>
#include <QString>

namespace ui {

inline int BaseUnitX(const QFontMetrics& fm) {
    return (fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 26 + 1) / 2;
}

}  // namespace ui
