/*
 * Reads the network information table from the bus controller and shows its version, network id,
 * name and transport streams. The read button starts ReadSections, which fills sections_ piece by
 * piece and checks each section's CRC; only after success are the texts and rows_ derived from it
 * and the grid rebuilt. From then on a timer keeps the marked row in step with the grid's
 * selection.
 */
#include "network/NIT_Analyse.h"

#include "bus/BusTransact.h"
#include "network/NitGrid.h"
#include "network/NitTexts.h"
#include "planning/TimerId.h"
#include "platform/sys/CodePage.h"
#include "resources/LcnDialogResources.h"
#include "shell/controls/CMSFlexGrid.h"

#include <algorithm>
#include <cstring>

namespace {

// Data bytes per exchange; they follow a three-byte head in the buffer.
constexpr int kPiece = 64;
constexpr uint8_t kNoValidNit = 0xFF;
constexpr uint8_t kMoreSections = 0x80;
constexpr uint8_t kNetworkNameTag = 0x40;

int RegisteredTemplate() {
    res::RegisterNitAnalyseTemplate();
    return IDD_NIT_ANALYSE;
}

}  // namespace

NIT_Analyse::NIT_Analyse(ui::Window* owner) : ui::Dialog(RegisteredTemplate(), owner) {
    On(IDC_NITAN_READ, ui::Notify::Clicked, &NIT_Analyse::OnReadNit);
}

CMSFlexGrid& NIT_Analyse::Grid() const { return Get<CMSFlexGrid>(IDC_NITAN_GRID); }

bool NIT_Analyse::OnInitDialog() {
    // Attached before Grid() is first used, here by PrepareNitGrid.
    CMSFlexGrid::Attach(*this, IDC_NITAN_GRID);
    PrepareNitGrid(Grid(), kGridHeaderRows + 1);
    return true;
}

// Returns 0 on success and 2 on failure. A section counts only once its CRC has matched.
int NIT_Analyse::ReadSections() {
    sections_.count = 0;
    for (int k = 0; k < kMaxNitSections; ++k) {
        uint8_t* section = sections_.data[size_t(k)].data();
        std::memset(section, 0, kNitSectionSlot);
        bool more = false;
        // The length is unknown until the first piece arrives, so the loop starts with room for
        // just that one.
        int total = kPiece;
        for (int offset = 0; offset < total; offset += kPiece) {
            // The request holds the section number and the offset, high byte first; the reply
            // comes back in the same buffer.
            uint8_t exchange[80] = {uint8_t(k), uint8_t(offset >> 8), uint8_t(offset)};
            if (BusTransact(this, CmdNitQuery, 0, k, exchange, kAddressBusController, sizeof exchange) != ResOk) return 2;
            if (offset == 0) {
                // Tested before the flag below, because 0xFF has the 0x80 bit set as well.
                if (exchange[0] == kNoValidNit) {
                    ui::MessageBox(this, QStringLiteral("Keine gültige NIT vorhanden!"), QString(), ui::MB_OK);
                    return 2;
                }
                more = exchange[0] & kMoreSections;
                std::memcpy(section, exchange + 3, kPiece);
                // The new total also steers the loop: 150 bytes need offsets 0, 64 and 128, the
                // last copying 22 bytes, while 40 bytes end after the first piece.
                total = sections_.Total(k);
                // A section that would not fit its slot cannot be right.
                if (total > kNitSectionSlot) {
                    ui::MessageBox(this, QStringLiteral("CRC-Fehler!"), QString(), ui::MB_OK);
                    return 2;
                }
                continue;
            }
            std::memcpy(section + offset, exchange + 3, size_t(std::min(kPiece, total - offset)));
        }
        if (CheckSectionCrc(section) != 0) {
            ui::MessageBox(this, QStringLiteral("CRC-Fehler!"), QString(), ui::MB_OK);
            return 2;
        }
        sections_.count = k + 1;
        if (!more) return 0;
    }
    return 0;   // more sections than the store holds: the first ones are shown
}

void NIT_Analyse::OnReadNit() {
    if (ReadSections() != 0) return;
    SetItemText(IDC_NITAN_VERSION, NitVersionText(sections_));
    SetItemText(IDC_NITAN_NETWORK_ID, NitNetworkIdText(sections_));
    // Byte 1 of the descriptor holds the length of the name, which starts at byte 2.
    uint8_t descriptor[kNitDescriptorBuffer] = {};
    if (FindNetworkDescriptor(sections_, kNetworkNameTag, descriptor) == 0)
        SetItemText(IDC_NITAN_NAME, sys::FromCp1252(std::string(reinterpret_cast<const char*>(descriptor + 2), descriptor[1])));
    rows_ = ParseTransportStreams(sections_);
    FillGrid();
}

void NIT_Analyse::FillGrid() {
    CMSFlexGrid& g = Grid();
    // At least one data row is kept, so the message for an empty result has a place.
    PrepareNitGrid(g, kGridHeaderRows + std::max<int>(1, int(rows_.size())));
    if (rows_.empty()) g.SetTextMatrix(2, 1, QStringLiteral("Keine NIT vorhanden!"));
    for (size_t i = 0; i < rows_.size(); ++i) {
        const NitTransportRow& r = rows_[i];
        const int row = kGridHeaderRows + int(i);
        g.SetTextMatrix(row, 0, QString::number(i + 1));
        g.SetTextMatrix(row, 2, QString::asprintf("%.4X", r.tsId));
        g.SetTextMatrix(row, 3, QString::asprintf("%.4X", r.onId));
        g.SetTextMatrix(row, 4, BcdFrequencyText(r.frequency[0], r.frequency[1]));
        g.SetTextMatrix(row, 5, BcdSymbolRateText(r.symbolRate[0], r.symbolRate[1]));
        const QString modulation = ModulationText(r.modulation);
        g.SetTextMatrix(row, 6, modulation.isEmpty() ? QStringLiteral("?") : modulation);
    }
    FinishNitGrid(g);
    // The rebuilt grid has no marked row yet; the timer marks the selection again.
    marked_ = -1;
    SetTimer(TiGridRefresh, 300);
    g.SetRow(1);
    g.SetCol(1);
}

// Rearms itself after each run, so the first wait of 300 ms is followed by waits of 100 ms.
void NIT_Analyse::OnTimer(int timerId) {
    if (timerId != TiGridRefresh) return;
    KillTimer(TiGridRefresh);
    marked_ = MarkSelectedRow(Grid(), marked_, 1, kNitGridColumns - 1);
    SetTimer(TiGridRefresh, 100);
}
