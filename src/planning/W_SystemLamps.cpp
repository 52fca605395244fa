// The four status lamps of a planning row.
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QString>

#include "model/Store.h"
#include "model/typerules/SystemDialog.h"
#include "planning/PlanningIds.h"
#include "planning/W_SystemDlg.h"

namespace tr = cardtypes::system;

namespace {

// Whatever is not good, faulty or off, the neutral image included, falls to the light grey of the
// default.
QColor LampColour(int image) {
    switch (image) {
    case IDB_LAMP_GOOD: return QColor(0, 170, 0);
    case IDB_LAMP_FAULT: return QColor(220, 0, 0);
    case IDB_LAMP_OFF: return QColor(110, 110, 110);
    default: return QColor(235, 235, 235);
    }
}

// Drawn once per image and size: every opening of an editor sets the lamps
// of all rows again.
QPixmap LampPixmap(int image, int size) {
    // The pixmap cache serves the whole application, so the key carries a prefix of its own
    // besides image and size. Two lamps share a pixmap only when both numbers agree.
    const QString key = QStringLiteral("planning_lamp_%1_%2").arg(image).arg(size);
    QPixmap pm;
    if (QPixmapCache::find(key, &pm)) return pm;
    pm = QPixmap(size, size);
    // A fresh pixmap has undefined contents. Without this fill the corners around the circle would
    // show garbage.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(80, 80, 80));
    p.setBrush(LampColour(image));
    // One pixel is left free on every side so that the outline is not cut off. At the smallest
    // size SetLamp asks for, 6, the ellipse is 4 by 4.
    p.drawEllipse(1, 1, size - 2, size - 2);
    // The painter must let go of the pixmap before it is copied into the cache.
    p.end();
    QPixmapCache::insert(key, pm);
    return pm;
}

}  // namespace

// The image is recorded first, so LampImage answers even where the control is no QLabel. The lamp
// takes the shorter side of the label but at least 6 pixels, because a label that has no size yet
// would otherwise give an empty pixmap.
void W_SystemDlg::SetLamp(int row, int lamp, int image) {
    m_lampImage[row][lamp] = image;
    if (auto* label = qobject_cast<QLabel*>(Item(kLampIds[row][lamp])->Widget()))
        label->setPixmap(LampPixmap(image, std::max(std::min(label->width(), label->height()), 6)));
}

void W_SystemDlg::UpdateAllRowLamps() {
    for (int r = 0; r < 8; ++r) UpdateRowLamps(r);
}

// Starts from four hidden, neutral lamps and lets the card type pick one branch that shows some of
// them again. A type in none of the sets, or a row the device lacks, therefore ends without lamps.
void W_SystemDlg::UpdateRowLamps(int row) {
    if (!IsCreated()) return;
    for (int k = 0; k < 4; ++k) {
        SetLamp(row, k, IDB_LAMP_NEUTRAL);
        ShowItem(kLampIds[row][k], false);
    }
    const int u = g_currentUnit;
    if (!RowVisible(g_units[u].header.U8(UnitHeader::kDeviceType), row)) return;
    const CardRecord& card = Card(u, row);
    CardStreamRecord& stream = CardStream(u, row);
    const UnitStatusRecord& st = g_unitStatus[u];
    // Four entries per row: row 3 starts at entry 12, so its lamp 1 reads status byte 13 and the
    // 32-bit valid word at byte offset 52.
    const size_t cell = 4 * static_cast<size_t>(row);
    auto valid = [&](int k) { return st.U32(UnitStatusRecord::kStatusValid + 4 * (cell + k)); };
    auto status = [&](int k) { return st.U8(UnitStatusRecord::kInputStatus + cell + k); };
    auto show = [&](int k, int image) {
        ShowItem(kLampIds[row][k], true);
        SetLamp(row, k, image);
    };
    // Off, else good or faulty while the status is valid, else neutral.
    auto byStatus = [&](bool off, bool isValid, bool faulty) {
        // The order matters: a channel switched off shows off whatever its status says, and a
        // fault counts only while the status is valid.
        return off ? IDB_LAMP_OFF : !isValid ? IDB_LAMP_NEUTRAL : faulty ? IDB_LAMP_FAULT : IDB_LAMP_GOOD;
    };
    const int t = card.U8(CardRecord::kCardType);
    const bool offA = card.U8(CardRecord::kFlags) & 0x10, offB = card.U8(CardRecord::kFlagsB) & 0x10;

    if (tr::kChannelLampTypes.Has(t)) {
        show(0, byStatus(offA, valid(0) != 0, status(0) != 0));
        if (tr::kChannelBLampTypes.Has(t)) show(1, byStatus(offB && !tr::kAlwaysOnChannelB.Has(t), valid(1) != 0, status(1) != 0));
        if (tr::kFmProgramLampTypes.Has(t)) {
            bool allOff = true;
            for (int p = 0; p < 8; ++p)
                if (!(card.U8(CardRecord::kFmPrograms + 4 * static_cast<size_t>(p)) & 0x80)) allOff = false;
            // Only when all eight programs carry bit 0x80 does the card show a single off lamp,
            // replacing what was set above. One program without the bit is enough to keep the
            // channel lamps.
            if (allOff) {
                ShowItem(kLampIds[row][1], false);
                SetLamp(row, 0, IDB_LAMP_OFF);
            }
        }
    } else if (tr::kChannelPairLamps.Has(t)) {
        const size_t offFlags[4] = {CardRecord::kFlags, CardRecord::kFlags2, CardRecord::kFlagsB, CardRecord::kFlags2B};
        for (int k = 0; k < 4; ++k) {
            // Two lamps share one status byte, low nibble first: with status(0) = 0x30 lamp 0 is
            // good and lamp 1 faulty. Lamps 2 and 3 read status(1), yet valid(0) vouches for all
            // four.
            const int nibble = (status(k / 2) >> (k % 2 == 0 ? 0 : 4)) & 0x0F;
            show(k, byStatus(card.U8(offFlags[k]) & 0x10, valid(0) != 0, nibble != 0));
        }
    } else if (tr::kOutputLampTypes.Has(t)) {
        const size_t word1 = CardStreamRecord::OutputFlags(0), word2 = CardStreamRecord::OutputFlags(1);
        const uint16_t savedWord1 = stream.U16(word1);
        // Bit 0 means "on" while the card's 0x10 means "off", hence the inversion. The other 15
        // bits stay as they are, and outputImage below reads the result.
        stream.SetU16(word1, static_cast<uint16_t>((savedWord1 & ~1u) | (offA ? 0 : 1)));
        stream.SetU16(word2, static_cast<uint16_t>((stream.U16(word2) & ~1u) | (offB ? 0 : 1)));
        auto outputImage = [&](int o) {
            const bool on = stream.U16(CardStreamRecord::OutputFlags(o)) & 1;
            // Of the first error byte only the two lowest bits count: 4 is no fault, 5 is one.
            const bool faulty = status(o) != 0 || (st.U8(UnitStatusRecord::kErrorsA + cell + o) & 3) != 0 ||
                                st.U8(UnitStatusRecord::kErrorsB + cell + o) != 0;
            return byStatus(!on, valid(o) == 1, faulty);
        };
        show(0, outputImage(0));
        if (!tr::kOneOutputLamp.Has(t)) show(1, outputImage(1));
        if (tr::kFourOutputLampTypes.Has(t)) {
            show(2, outputImage(2));
            show(3, outputImage(3));
        }
        // Here lamps 2 and 3 stand for inputs and appear only on a fault. Without one they stay as
        // the code above left them.
        if (tr::kInputFaultLampTypes.Has(t))
            for (int o = 2; o < 4; ++o) {
                const bool inputUsed = stream.U16(CardStreamRecord::InputOptionWord(o)) & 1;
                const bool inputFault = (st.U8(UnitStatusRecord::kErrorsA + cell + o) & 3) != 0 ||
                                        (st.U8(UnitStatusRecord::kLockState + cell + o) & 0x80) != 0;
                if ((inputUsed && inputFault) || (tr::kRouterErrorLamp.Has(t) && st.U8(UnitStatusRecord::kErrorsB + cell + o) != 0))
                    show(o, IDB_LAMP_FAULT);
            }
        // Must follow the last outputImage call, which still needs the changed bit 0.
        if (tr::kRestoresOutputWordAfterLamps.Has(t)) stream.SetU16(word1, savedWord1);
    } else if (tr::kProgramLampTypes.Has(t)) {
        const int programs = tr::kTwoProgramLamps.Has(t) ? 2 : 4;
        for (int p = 0; p < programs; ++p) {
            const bool off = card.U8(CardRecord::kFmPrograms + 4 * static_cast<size_t>(p)) & 0x80;
            if (tr::kProgramLamps34FromExtraStatus.Has(t) && p >= 2)
                show(p, byStatus(off, valid(0) != 0, (st.U8(UnitStatusRecord::kStatusExtra + cell) >> p) & 1));
            else
                show(p, byStatus(off, valid(p) != 0, status(p) != 0));
        }
    }
    if (QWidget* w = Widget()) w->update();
}
