/*
 * Edits the output levels of many card types in one dialog, with IF levels, HF offsets or T values
 * below them where the type has these. LayoutOf turns the card type into rows and level bytes;
 * MoveListRows follows it in both directions, and the offsets travel separately as text. Reading
 * fetches the card's data and reloads the controls. Writing checks and stores them first, then
 * sends either the plain levels or a configuration table, depending on the type.
 */
#include "planning/Pegelanpassung.h"

#include "bus/BusTransact.h"
#include "bus/BusUtilities.h"
#include "bus/CardLevels.h"
#include "bus/ConfigTable.h"
#include "model/Store.h"
#include "model/TypedHfOffset.h"
#include "model/TypedNumber.h"
#include "model/typerules/SystemDialog.h"
#include "platform/ui/Desktop.h"

namespace tr = cardtypes::system;

namespace {

// What sits below the level rows: nothing, one IF list per channel, one HF offset field per
// channel, or two T lists per channel.
enum class Lower { Hidden, If, Calibration, T };

// The defaults describe a single joint row on level byte 0 with nothing below it.
struct Layout {
    int rows = 1;
    const char* labels[4] = {"Kanal A + B:", "", "", ""};
    int fields[4] = {0, 0, 0, 0};
    Lower lower = Lower::Hidden;
};

// The sets are tested in order and the first that has the type decides, so a type that belongs to
// several gets the earliest layout.
Layout LayoutOf(int t) {
    // Takes the row count from the labels, so each label needs its field at the same position.
    // More than four would run past the arrays.
    auto rows = [](std::initializer_list<const char*> labels, std::initializer_list<int> fields, Lower lower) {
        Layout l;
        l.rows = int(labels.size());
        int i = 0;
        for (const char* s : labels) l.labels[i++] = s;
        i = 0;
        for (int f : fields) l.fields[i++] = f;
        l.lower = lower;
        return l;
    };
    if (tr::kLevelRowSingleChannel.Has(t)) return rows({"Kanal:"}, {0}, Lower::Hidden);
    if (tr::kLevelRowsChannelPairs.Has(t)) return rows({"Kanalpaar 1:", "Kanalpaar 2:"}, {0, 5}, Lower::Hidden);
    if (tr::kLevelRowsChannelsAB.Has(t))
        return rows({"Kanal A:", "Kanal B:"}, {0, 5}, Lower::Hidden);
    if (tr::kLevelRowsA1ToA4.Has(t)) return rows({"Kanal A1:", "Kanal A2:", "Kanal A3:", "Kanal A4:"}, {0, 1, kLevelOutput3, kLevelOutput4}, Lower::Hidden);
    if (tr::kFourLevelLists.Has(t))
        return rows({"Kanal A1:", "Kanal A2:", "Kanal B1:", "Kanal B2:"}, {0, 1, kLevelOutput3, kLevelOutput4}, Lower::Hidden);
    if (tr::kLevelRowsOutputsAB.Has(t)) return rows({"Kanal A:", "Kanal B:"}, {0, 1}, Lower::Hidden);
    if (tr::kLevelRowChannelA.Has(t)) return rows({"Kanal A:"}, {0}, Lower::Hidden);
    if (tr::kLevelRowJointAB.Has(t)) return rows({"Kanal A + B:"}, {0}, Lower::Hidden);
    if (tr::kIfLevelRows.Has(t)) return rows({"Kanal A + B:"}, {0}, Lower::If);
    if (tr::kCalibratedLevel.Has(t)) return rows({"Kanal A + B:"}, {0}, Lower::Calibration);
    // Channel B's bytes lie 5 above those of channel A: level 0 and 5, offset 1-2 and 6-7. The IF
    // and T rows use the same distance.
    if (tr::kTwinCalibratedLevel.Has(t)) return rows({"Kanal A:", "Kanal B:"}, {0, 5}, Lower::Calibration);
    if (tr::kTLevelRows.Has(t)) return rows({"Kanal A + B:"}, {0}, Lower::T);
    // Nothing loads or stores the lower rows of any other type: they stay hidden.
    return rows({"Kanal A + B:"}, {0}, Lower::Hidden);
}

// The byte format of a level, used for loading and storing alike. Types in kTenthDbSteps also get
// the 0.1 list step in OnInitDialog; FiveTenths and HalfDb do not change the step set there.
LevelRow LevelKind(int t) {
    if (tr::kTenthDbSteps.Has(t)) return LevelRow::TenthDb;
    if (tr::kFiveTenthSteps.Has(t)) return LevelRow::FiveTenths;
    return LevelRow::HalfDb;
}

// The HF offsets: signed 16 bits, high byte first, at bytes 1-2 (A) and 6-7 (B).
constexpr int kOffsetFieldA = 1;
constexpr int kOffsetFieldB = 6;

int StoredOffset(int unit, int slot, int field) {
    // The cast to 16 bits brings back the sign: bytes 0xFF and 0x38 join to 0xFF38, which is -200.
    return int16_t((LevelFieldByte(unit, slot, field) << 8) | LevelFieldByte(unit, slot, field + 1));
}

void StoreOffset(int unit, int slot, int field, int value) {
    // Converts to unsigned before the shift, so -200 becomes 0xFF38 and is stored as 0xFF, then
    // 0x38, the order StoredOffset expects.
    SetLevelFieldByte(unit, slot, field, uint8_t(uint16_t(value) >> 8));
    SetLevelFieldByte(unit, slot, field + 1, uint8_t(value));
}

const QString kInformation = QStringLiteral("Information");

}  // namespace

// The template is registered in the comma expression, before the base class is given its number.
Pegelanpassung::Pegelanpassung(ui::Window* parent)
    : LevelDialog((res::RegisterPegelanpassungTemplate(), IDD_PEGELANPASSUNG), parent) {
    On(IDC_LEVEL_READ, ui::Notify::Clicked, &Pegelanpassung::OnReadLevels);
    On(IDC_LEVEL_WRITE, ui::Notify::Clicked, &Pegelanpassung::OnWriteLevels);
}

void Pegelanpassung::DoDataExchange(bool save) {
    if (save) {
        // Seven characters hold the longest text in range, "-120,00". Only the offsets pass
        // through here; the lists go through MoveListRows.
        m_offsetA = GetItemText(IDC_LEVEL_OFFSET_A).left(7);
        m_offsetB = GetItemText(IDC_LEVEL_OFFSET_B).left(7);
    } else {
        SetItemText(IDC_LEVEL_OFFSET_A, m_offsetA);
        SetItemText(IDC_LEVEL_OFFSET_B, m_offsetB);
    }
}

bool Pegelanpassung::OnInitDialog() {
    ui::Dialog::OnInitDialog();
    // HF offsets in kHz: a sign and a decimal comma.
    ui::SetInputRules(*this, {{IDC_LEVEL_OFFSET_A, ui::IR_MINUS | ui::IR_COMMA},
                              {IDC_LEVEL_OFFSET_B, ui::IR_MINUS | ui::IR_COMMA}});
    const int t = CardType();
    levelMax = 0.0;
    levelMin = -15.5;
    levelStep = 0.5;
    writePending = 0;
    for (int id : {IDC_LEVEL_WRITE, kLevelListIds[0], IDC_LEVEL_OFFSET_A, IDC_LEVEL_OFFSET_B}) EnableItem(id, true);
    // Each set overrides one default, and the limit of -30 comes last, so it wins for a type that
    // is also in the -25 set. A range of 0.0 to -25.0 in steps of 0.5 has 51 values. All of this
    // must precede FillLevelCombos.
    if (tr::kLevelDownTo25.Has(t)) levelMin = -25.0;
    if (tr::kTenthDbSteps.Has(t)) levelStep = 0.1;
    if (tr::kCalibratedLevel.Has(t)) levelMax = 5.0;
    if (tr::kLevelDownTo30.Has(t)) levelMin = -30.0;
    FillLevelCombos();

    // The IF levels borrow the lists of the first T row, so these get one kind of entries or the
    // other, never both.
    if (tr::kIfLevelRows.Has(t)) {
        FillList(IDC_LEVEL_T1_A, IfEntryTexts());
        FillList(IDC_LEVEL_T1_B, IfEntryTexts());
    } else if (!tr::kNoTRows.Has(t)) {
        for (int id : {IDC_LEVEL_T1_A, IDC_LEVEL_T2_A, IDC_LEVEL_T1_B, IDC_LEVEL_T2_B}) {
            FillList(id, TEntryTexts());
            // Starts on the first entry; for a layout with T rows LoadLevelControls later loads
            // the stored value.
            Combo(id).SetCurSel(0);
        }
    }

    const Layout layout = LayoutOf(t);
    for (int r = 0; r < 4; ++r) {
        ShowRow(kLevelLabelIds[r], kLevelListIds[r], r < layout.rows);
        if (r < layout.rows) SetItemText(kLevelLabelIds[r], QString::fromUtf8(layout.labels[r]));
    }
    const bool groups = layout.lower != Lower::Hidden;
    for (int id : {IDC_LEVEL_GROUP_A, IDC_LEVEL_GROUP_B}) ShowItem(id, groups);
    const bool calibration = layout.lower == Lower::Calibration;
    const bool secondRow = layout.lower == Lower::T;
    // For calibration this hides label and list together. The labels are shown again further down,
    // so that block has to stay after these calls.
    ShowRow(IDC_LEVEL_T1_LABEL_A, IDC_LEVEL_T1_A, groups && !calibration);
    ShowRow(IDC_LEVEL_T1_LABEL_B, IDC_LEVEL_T1_B, groups && !calibration);
    ShowRow(IDC_LEVEL_T2_LABEL_A, IDC_LEVEL_T2_A, secondRow);
    ShowRow(IDC_LEVEL_T2_LABEL_B, IDC_LEVEL_T2_B, secondRow);
    for (int id : {IDC_LEVEL_OFFSET_A, IDC_LEVEL_KHZ_A, IDC_LEVEL_OFFSET_B, IDC_LEVEL_KHZ_B}) ShowItem(id, calibration);
    if (calibration) {
        // The offset rows take the place of the first T row.
        ShowItem(IDC_LEVEL_T1_LABEL_A, true);
        ShowItem(IDC_LEVEL_T1_LABEL_B, true);
        SetItemText(IDC_LEVEL_GROUP_A, QStringLiteral("Kanal A  (Kalibrierung)"));
        SetItemText(IDC_LEVEL_GROUP_B, QStringLiteral("Kanal B  (Kalibrierung)"));
        SetItemText(IDC_LEVEL_T1_LABEL_A, QStringLiteral("HF-Offset:"));
        SetItemText(IDC_LEVEL_T1_LABEL_B, QStringLiteral("HF-Offset:"));
    } else if (layout.lower == Lower::If) {
        SetItemText(IDC_LEVEL_T1_LABEL_A, QStringLiteral("ZF-Pegel:"));
        SetItemText(IDC_LEVEL_T1_LABEL_B, QStringLiteral("ZF-Pegel:"));
    }
    // Last, when lists have their entries and the rows are arranged.
    LoadLevelControls();
    return true;
}

// Rebuilds the lists from levelMax, levelMin and levelStep. Emptying them drops the selections, so
// callers have to run LoadLevelControls afterwards.
void Pegelanpassung::FillLevelCombos() {
    const int t = CardType();
    const QStringList entries = LevelEntryTexts(levelMax, levelMin, levelStep);
    for (int r = 0; r < 4; ++r) Combo(kLevelListIds[r]).ResetContent();
    FillList(kLevelListIds[0], entries);
    // Which lists are filled depends on these two sets and not on LayoutOf, so a type given more
    // rows there needs its entry here as well.
    if (tr::kSecondLevelList.Has(t)) FillList(kLevelListIds[1], entries);
    if (tr::kFourLevelLists.Has(t)) {
        FillList(kLevelListIds[2], entries);
        FillList(kLevelListIds[3], entries);
    }
}

// The rows of the layout that hold a list: level rows, then the lower rows.
void Pegelanpassung::MoveListRows(bool store) {
    const int t = CardType();
    const Layout layout = LayoutOf(t);
    // One helper for both directions, so a list is always stored to the byte and in the format it
    // was loaded from.
    auto move = [&](int list, int field, LevelRow kind) {
        if (store)
            StoreRow(list, field, kind);
        else
            LoadRow(list, field, kind);
    };
    for (int r = 0; r < layout.rows; ++r) move(kLevelListIds[r], layout.fields[r], LevelKind(t));
    if (layout.lower == Lower::If) {
        // Bytes 1 and 6 hold an IF level here, a T value in the T layout and the high byte of an
        // offset in the calibration layout; the card type alone tells which.
        move(IDC_LEVEL_T1_A, 1, LevelRow::If);
        move(IDC_LEVEL_T1_B, 6, LevelRow::If);
    } else if (layout.lower == Lower::T) {
        move(IDC_LEVEL_T1_A, 1, LevelRow::T);
        move(IDC_LEVEL_T2_A, 2, LevelRow::T);
        move(IDC_LEVEL_T1_B, 6, LevelRow::T);
        move(IDC_LEVEL_T2_B, 7, LevelRow::T);
    }
}

void Pegelanpassung::LoadLevelControls() {
    MoveListRows(false);
    // The offsets are read for calibration types only, as other layouts use the same bytes
    // differently.
    if (LayoutOf(CardType()).lower != Lower::Calibration) return;
    m_offsetA = HfOffsetText(StoredOffset(Unit(), Slot(), kOffsetFieldA));
    m_offsetB = HfOffsetText(StoredOffset(Unit(), Slot(), kOffsetFieldB));
    DoDataExchange(false);
}

// Both offsets are checked before anything is written, so a refusal stores
// nothing of the dialog (the level lists included), as a card editor's does.
bool Pegelanpassung::StoreLevelControls() {
    const bool calibration = LayoutOf(CardType()).lower == Lower::Calibration;
    int a = 0, b = 0;
    if (calibration) {
        // Channel B is examined only once channel A is accepted.
        DoDataExchange(true);
        if (!CheckHfOffset(IDC_LEVEL_OFFSET_A, m_offsetA, nullptr, &a)) return false;
        // Channel A's accepted value goes along because the span counts too. With A at -100,00 and
        // B at 50,00 each is within range, but B - A is 150 kHz, over the 120 the message names.
        if (!CheckHfOffset(IDC_LEVEL_OFFSET_B, m_offsetB, &a, &b)) return false;
    }
    MoveListRows(true);
    // Without this return the zeros in a and b would overwrite bytes 1-2 and 6-7, where
    // MoveListRows has just stored IF or T values for other layouts.
    if (!calibration) return true;
    StoreOffset(Unit(), Slot(), kOffsetFieldA, a);
    StoreOffset(Unit(), Slot(), kOffsetFieldB, b);
    return true;
}

// Turns the result of the text check into a message for the field concerned. acceptedA is null
// while channel A itself is checked, as there is nothing yet to measure a span against.
bool Pegelanpassung::CheckHfOffset(int fieldId, const QString& text, const int* acceptedA, int* value) {
    constexpr unsigned flags = ui::MB_OK | ui::MB_ICONWARNING;
    switch (CheckHfOffsetText(text, acceptedA, value)) {
    case HfOffsetCheck::Accepted: return true;
    case HfOffsetCheck::Invalid:
        return RefuseTyped(this, fieldId, QStringLiteral("Ein eingegebener HF-Offset ist ungültig!"),
                           QStringLiteral("Gültige Eingaben: -120,00 bis 120,00 kHz"), kInformation, flags);
    case HfOffsetCheck::BadSpan:
        return RefuseTyped(this, fieldId, QStringLiteral("Der Einstellbereich der HF-Offsetwerte ist ungültig!"),
                           QStringLiteral("Gültiger Einstellbereich: (HF-Offset B - HF-Offset A) <= 120 kHz"),
                           kInformation, flags);
    }
    // Reached only by a result without a case above, which counts as refused.
    return false;
}

// Any failed step returns before the controls are reloaded. Types in kTableLevels read their
// output tables; the others read the card first and then its levels.
void Pegelanpassung::OnReadLevels() {
    if (!DetectBaseUnitType(this)) return;
    const int t = CardType();
    if (tr::kTableLevels.Has(t)) {
        if (!ReadOutputTables()) return;
    } else {
        if (!Exchanged(BusTransact(this, CmdReadCard, Unit(), Slot(), nullptr, g_project.BusAddress(Unit())))) return;
        if (tr::kPlusRangeBySoftware.Has(t)) {
            // Points into the stored hardware information, so the answer updates the entry of this
            // card and is evaluated from there.
            uint8_t* identity = g_hardwareInfo[Unit()].At(HardwareInfo::CardEntry(Slot()));
            if (!Exchanged(BusTransact(this, CmdReadCardIdentity, Unit(), Slot(), identity, g_project.BusAddress(Unit()), 5)))
                return;
            // From 0x23 on the list reaches up to 5.0; 0x22 still ends at 0.0. The lists are
            // refilled for the new range before the levels are read and selected below.
            levelMax = identity[2] >= 0x23 ? 5.0 : 0.0;
            FillLevelCombos();
        }
        if (!Exchanged(ReadOutputLevels(this, Unit(), Slot()))) return;
    }
    LoadLevelControls();
    for (int id : {IDC_LEVEL_WRITE, kLevelListIds[0], IDC_LEVEL_OFFSET_A, IDC_LEVEL_OFFSET_B}) EnableItem(id, true);
}

void Pegelanpassung::OnWriteLevels() {
    // A refused offset ends the write before the bus is used.
    if (!StoreLevelControls()) return;
    const int t = CardType();
    if (!tr::kTableLevels.Has(t)) {
        // The card record follows only when the levels went through, and only for types that need
        // it.
        if (!Exchanged(WriteOutputLevels(this, Unit(), Slot()))) return;
        if (tr::kRecordAfterLevels.Has(t))
            Exchanged(BusTransact(this, CmdWriteCard, Unit(), Slot(), nullptr, g_project.BusAddress(Unit())));
        return;
    }
    // Applies to table types alone; the branch above has already returned for the others. The
    // controls are stored by now, so a deferred write loses no settings.
    if (DeferWrite()) return;
    // Sends one step of a table transfer for output k, counted from 1. The mode tells whether the
    // step starts the table, appends to it, or appends and sends it.
    auto send = [this](int mode, int tag, int k) {
        return Exchanged(TransferConfigTable(this, Unit(), Slot(), mode, kTableLiveLevels, tag, k, 0, nullptr, 0));
    };
    bool sent = false;
    if (tr::kEachOutputTables.Has(t)) {
        sent = SendEachOutputTable();
    } else if (tr::kFourOutputTable.Has(t)) {
        // The steps must run in this order, and && stops at the first failure, so the final
        // TmAppendSend is not issued for an incomplete table.
        sent = send(TmStart, TagOutput, 1) && send(TmAppend, TagOutput, 2) && send(TmAppend, TagOutput, 3) &&
               send(TmAppendSend, TagOutput, 4);
    } else {
        // The remaining types send two outputs in one table; COFDM types differ only in the tag.
        const int tag = tr::kCofdmTable.Has(t) ? TagCofdmOutput : TagOutput;
        sent = send(TmStart, tag, 1) && send(TmAppendSend, tag, 2);
    }
    // Only a complete transfer starts the deferral, so a failed one can be repeated without it.
    if (sent) StartWriteDeferral();
}
