#pragma once
// The fixed looks of the status labels: "OK!" on green, errors white and
// bold on red, cleared or not applicable on grey, warnings on yellow.
#include <QColor>
#include <QString>

class CLabel;

inline const QColor kStatusGreen(0, 224, 0);
inline const QColor kStatusRed(255, 0, 0);
inline const QColor kStatusGrey(192, 192, 192);
inline const QColor kStatusYellow(224, 240, 0);

inline const QString kOkText = QStringLiteral("OK!");
inline const QString kErrorText = QStringLiteral("Fehler!");

enum class StatusLook { Empty, Ok, Error, NotApplicable };

// Text, background, weight and text colour of the look; Empty leaves the
// label as it is.
void PaintStatus(CLabel& label, StatusLook look, const QString& text);

// "%d °C": up to 50 on green, 51 to 55 on yellow, above 55 white on red.
void PaintTemperature(CLabel& label, int celsius);
// A temperature that could not be read: "??" on grey.
void PaintTemperatureFailure(CLabel& label);
