/*
 * Sets the looks of a CLabel for states and temperatures. Every painted look sets both colours,
 * and PaintStatus the weight as well, so a label that leaves the error look does not stay white or
 * bold.
 */
#include "monitoring/StatusColours.h"

#include "shell/controls/CLabel.h"

void PaintStatus(CLabel& label, StatusLook look, const QString& text) {
    if (look == StatusLook::Empty) return;
    const bool error = look == StatusLook::Error;
    label.SetBackgroundColor(error ? kStatusRed : look == StatusLook::Ok ? kStatusGreen : kStatusGrey);
    label.SetBold(error);
    label.SetTextColor(error ? Qt::white : Qt::black);
    label.SetText(text);
}

void PaintTemperature(CLabel& label, int celsius) {
    label.SetText(QStringLiteral("%1 \u00B0C").arg(celsius));
    const bool hot = celsius > 55;
    label.SetBackgroundColor(hot ? kStatusRed : celsius > 50 ? kStatusYellow : kStatusGreen);
    label.SetTextColor(hot ? Qt::white : Qt::black);
}

void PaintTemperatureFailure(CLabel& label) {
    label.SetText(QStringLiteral("??"));
    label.SetBackgroundColor(kStatusGrey);
    label.SetTextColor(Qt::black);
}
