/*
 * Lays out the records of a card type as an ordered list of steps and walks it through
 * TransferConfigTable, to read a card or to build and send its tables. ReadSequence and
 * WriteSequence make the list, and the two public functions run it. Steps for inputs stay without
 * a tag until their turn, when InputTag decides from the tuner codes then in the store. While a
 * table grows, the steps share g_cardXmlBuffer and the build position, so they must run in order
 * with no other table work between them. The project file uses the same write path with program 0.
 */
#include "bus/CardTables.h"

#include <cstring>
#include <vector>

#include "bus/BusUtilities.h"
#include "bus/CardFunctions.h"
#include "bus/ConfigTable.h"
#include "model/ProjectFile.h"
#include "model/ServiceFilterList.h"
#include "model/Store.h"
#include "model/typerules/Bus.h"

namespace {

namespace tr = cardtypes::bus;

using S = CardStreamRecord;

// The card families and how their tables travel.
bool HasTables(int t) {
    return tr::kQamWithServiceInfo.Has(t) || tr::kTsProcessingQam.Has(t) || tr::kRouterOrServiceFilter.Has(t) ||
           tr::kTransmodulator.Has(t);
}
// These send every record as a table of its own.
bool SendsRecordByRecord(int t) { return tr::kQamWithServiceInfo.Has(t) || tr::kTsProcessingQam.Has(t); }

bool ExchangesComponents(int t, const S& s) {
    return tr::kExchangesCamComponents.Has(t) && (s.U8(S::kStreamOptions) & 0x80);
}
bool ResetsBeforeWrite(int t) { return tr::kResetsBeforeWrite.Has(t) || tr::kTsProcessingQam.Has(t); }

int OutputTag12(int t) {
    return tr::kRouterOutputs12.Has(t) ? TagRouterOutput : tr::kCofdmOutputs12.Has(t) ? TagCofdmOutput : TagOutput;
}
// 0: the type has no outputs 3 and 4 in its tables.
int OutputTag34(int t) {
    if (tr::kFourRouterOutputs.Has(t) || tr::kFourOutputQam.Has(t)) return TagOutput;
    if (tr::kRouterOutputs34.Has(t)) return TagRouterOutput;
    return 0;
}

// The record that carries input 1..4 of the card; 0 for none.
int InputTag(int t, const S& s, int input) {
    // Inputs 3 and 4 depend on the card type alone; the tuner codes are consulted for inputs 1 and
    // 2 only.
    if (input >= 3) {
        if (tr::kSatInputs34.Has(t) || tr::kFourOutputQam.Has(t)) return TagSatInput;
        if (tr::kNoInputs34.Has(t)) return 0;
        return TagAsiInput;
    }
    const uint8_t tuner = s.U8(input == 1 ? S::kTunerA : S::kTunerB);
    // The low digit of the code picks the kind and, for 5, the high digit splits it: 0x05 is
    // cable, 0x15 terrestrial, 0x04 ASI, and other low digits satellite.
    if (tr::kTunerCodedInputs.Has(t)) {
        if ((tuner & 0x0F) == 5) return (tuner >> 4) == 0 ? TagCableInput : TagTerrestrialInput;
        if ((tuner & 0x0F) == 4) return TagAsiInput;
        return TagSatInput;
    }
    if (tr::kCableOrTerrestrialInputs.Has(t)) return (tuner >> 4) == 0 ? TagCableInput : TagTerrestrialInput;
    if (tr::kAsiInputs12.Has(t)) return TagAsiInput;
    return TagSatInput;
}

// Tags whose index is the second one of TransferConfigTable.
bool IndexedBySecond(int tag) {
    // The ranges rest on the numeric order of ConfigTag, 0x41 to 0x44 and 0x48 to 0x4B. The answer
    // must agree with the index that BuildRequest and BuildRecords take for the same tag, or a
    // step would go out with index 0.
    return (tag >= TagInputServices && tag <= TagPidValues) || (tag >= TagSatInput && tag <= TagAsiInput) ||
           tag == TagServiceInfo || tag == TagInputStatus2;
}

// One record of a card's sequence, or the head-end service filters gathered in its place.
// The record of an input is chosen when it is due: building the tuner record
// before it may change the tuner codes that decide it.
struct Step {
    int tag = 0;
    int first = 0;
    int second = 0;
    bool collectFilters = false;
    int input = 0;
};

// Collects steps without transferring anything, so a whole sequence can be laid out before the
// first record is built.
class Sequence {
public:
    // A record for index k (output or input by the tag).
    void Add(int tag, int k = 0) {
        // Dropping tag 0 lets callers pass the result of OutputTag34 straight in, even for types
        // without outputs 3 and 4.
        if (tag == 0) return;
        steps.push_back(IndexedBySecond(tag) ? Step{tag, 0, k} : Step{tag, k, 0});
    }
    void AddBlock(int tag, int output, int input) { steps.push_back({tag, output, input}); }
    // The index goes into second because the tags InputTag can return are all indexed that way.
    void AddInput(int input) { steps.push_back({0, 0, input, false, input}); }
    void CollectFilters() { steps.push_back({0, 0, 0, true}); }

    std::vector<Step> steps;
};

// --- Reading --------------------------------------------------------------------------------

// Everything after the tuner record, which decides the input records and the CAM blocks.
Sequence ReadSequence(int t, const S& s) {
    Sequence q;
    if (tr::kQamWithServiceInfo.Has(t)) {
        q.Add(tr::kQamOutputRecord.Has(t) ? TagOutput : TagCofdmOutput, 1);
        q.Add(TagRouterOutput, 1);
        q.Add(TagSiConfig, 1);
        q.Add(TagServiceInfo, 1);
        return q;
    }
    if (tr::kHasInputCodes.Has(t) || tr::kFourOutputQam.Has(t)) q.Add(TagInputCodes);
    if (ExchangesComponents(t, s)) {
        q.AddBlock(TagServiceComponents, 1, 1);
        q.AddBlock(TagServiceComponents, 2, 2);
    }
    // All four inputs are queued for every type that gets here; the loop in ReadCardTables drops
    // those whose tag turns out to be 0.
    for (int input = 1; input <= 4; ++input) q.AddInput(input);
    if (!tr::kTsProcessingQam.Has(t))
        for (int k = 1; k <= 4; ++k) q.Add(TagRepetition, k);
    q.Add(OutputTag12(t), 1);
    q.Add(OutputTag12(t), 2);
    q.Add(OutputTag34(t), 3);
    q.Add(OutputTag34(t), 4);
    if (tr::kTsProcessingQam.Has(t)) {
        const int outputs = tr::kFourOutputQam.Has(t) ? 4 : 2;
        for (int tag : {TagSiConfig, TagPidRemaps, TagOpIdLists})
            for (int k = 1; k <= outputs; ++k) q.Add(tag, k);
    } else {
        // One request with index 0 is queued per tag here, where the write sequence mostly has a
        // step for each of the four outputs.
        for (int tag : {TagSiConfig, TagServiceFilters, TagPidFilters, TagPidRemaps, TagServiceRemaps}) q.Add(tag, 0);
        if (tr::kServiceIdLists.Has(t)) {
            q.Add(TagServiceIdLists, 1);
            q.Add(TagServiceIdLists, 2);
        }
        q.Add(TagCaIdSelect, 0);
        q.Add(TagOpIdLists, 0);
    }
    return q;
}

// --- Writing --------------------------------------------------------------------------------

// Output 4's texts of a transmodulator carry the four decoders' service
// names and, as digits, their decoder modes.
void FillTranscoderTexts(S& s) {
    // Runs while the sequence is being made, so the texts are in the store before the
    // TagOutputTexts step for output 4 copies them. The offset of 5 skips the bytes that
    // BuildOutputTexts sends ahead of the texts.
    const size_t p = S::OutputPrograms(3);
    // The fifth element stays zero and ends the string of four digits.
    char modes[5] = {};
    for (int o = 0; o < 4; ++o) {
        const size_t settings = S::kTcOutputSettings + TcOutputSettingsEntry::kSize * size_t(o);
        const std::string_view name =
            s.Ansi(TextField{uint32_t(settings + TcOutputSettingsEntry::kServiceName.offset), 21});
        s.SetAnsi(TextField{uint32_t(p + 5 + 21 * size_t(o)), 21}, name);
        // Bits 16 and 17 hold the mode: flags of 0x00020000 give the digit '2'.
        modes[o] = static_cast<char>('0' + ((s.U32(settings + TcOutputSettingsEntry::kDecoderFlags) >> 16) & 3));
    }
    s.SetAnsi(TextField{uint32_t(p + 5 + 21 * 4), 21}, modes);
}

// The stream record is not const because the transmodulator branch writes texts into it. The
// branches are tested in order, so a type in several groups takes the first that matches. In every
// branch the last step must be a real record, since that is the one on which WriteCardTables sends
// a growing table.
Sequence WriteSequence(int t, S& s, bool program) {
    Sequence q;
    if (tr::kTransmodulator.Has(t)) {
        q.Add(TagTranscoderOutput, 1);
        q.Add(TagTranscoderOutput, 2);
        // The output texts go into the project file's table only; a card being programmed does not
        // get them.
        if (!program) {
            FillTranscoderTexts(s);
            q.Add(TagOutputTexts, 3);
            q.Add(TagOutputTexts, 4);
        }
        q.Add(TagTranscoderOutput, 3);
        q.Add(TagTranscoderOutput, 4);
    } else if (tr::kQamWithServiceInfo.Has(t)) {
        q.Add(TagTuners);
        q.Add(TagNetwork);
        q.Add(TagSiConfig, 1);
        q.Add(tr::kQamOutputRecord.Has(t) ? TagOutput : TagCofdmOutput, 1);
        q.Add(TagRouterOutput, 1);
        q.Add(TagServiceInfo, 1);
    } else if (tr::kTsProcessingQam.Has(t)) {
        // The same number serves as the count of inputs and of outputs in this family.
        const int n = tr::kFourOutputQam.Has(t) ? 4 : 2;
        q.Add(TagTuners);
        if (tr::kFourOutputQam.Has(t)) q.Add(TagInputCodes);
        for (int input = 1; input <= n; ++input) q.AddInput(input);
        for (int tag : {TagOutput, TagSiConfig, TagPidRemaps})
            for (int k = 1; k <= n; ++k) q.Add(tag, k);
        q.Add(TagNetwork);
        if (!program && tr::kFourOutputQam.Has(t)) {
            q.Add(TagOutputTexts, 3);
            q.Add(TagOutputTexts, 4);
        }
        for (int k = 1; k <= n; ++k) q.Add(TagOpIdLists, k);
    } else {
        q.Add(TagTuners);
        // Tested on the stream options as they stand in the store before the tuner record is
        // built.
        if (ExchangesComponents(t, s)) {
            q.AddBlock(TagServiceComponents, 1, 1);
            q.AddBlock(TagServiceComponents, 2, 2);
        }
        if (tr::kHasInputCodes.Has(t)) q.Add(TagInputCodes);
        for (int input = 1; input <= 4; ++input) q.AddInput(input);
        for (int k = 1; k <= 4; ++k) q.Add(TagRepetition, k);
        q.Add(OutputTag12(t), 1);
        q.Add(OutputTag12(t), 2);
        if (tr::kFourRouterOutputs.Has(t) || tr::kRouterOutputs34.Has(t)) {
            const int tag34 = tr::kFourRouterOutputs.Has(t) ? TagOutput : TagRouterOutput;
            q.Add(tag34, 3);
            q.Add(tag34, 4);
        }
        // Index 0 makes BuildSiConfig append the records of all four outputs in this one step.
        q.Add(TagSiConfig, 0);
        for (int tag : {TagServiceFilters, TagPidFilters, TagPidRemaps, TagServiceRemaps})
            for (int k = 1; k <= 4; ++k) q.Add(tag, k);
        if (tr::kServiceIdLists.Has(t)) {
            q.Add(TagServiceIdLists, 1);
            q.Add(TagServiceIdLists, 2);
        }
        for (int k = 1; k <= 4; ++k) q.Add(TagCaIdSelect, k);
        // Has to precede the head-end filter record, which is built from the gathered list.
        q.CollectFilters();
        q.Add(TagHeadEndFilters);
        q.Add(TagNetwork);
        for (int k = 1; k <= 4; ++k) q.Add(TagOpIdLists, k);
        if (!program && tr::kFourRouterOutputs.Has(t)) {
            q.Add(TagOutputTexts, 3);
            q.Add(TagOutputTexts, 4);
        }
        q.Add(TagCardAddress);
    }
    return q;
}

// Outputs whose levels the card owns until the program has stored its own.
int LevelOutputs(int t) {
    if (tr::kQamWithServiceInfo.Has(t)) return 1;
    if (tr::kFourOutputQam.Has(t) || tr::kFourRouterOutputs.Has(t)) return 4;
    return 2;
}

void ClearUnusedSiConfig(int t, S& s) {
    // Just the first word of the fourth configuration is zeroed, and of the third one only when
    // bit 0 of the second option byte is set as well.
    if (!tr::kClearsUnusedSiConfig.Has(t) || !(s.U8(S::kStreamOptions) & 1)) return;
    s.SetU16(S::SiConfig(3), 0);
    if (s.U8(S::kStreamOptions2) & 1) s.SetU16(S::SiConfig(2), 0);
}

}  // namespace

int ReadCardTables(ui::Window* owner, ui::ProgressBar* progress, int target, int unit, int slot) {
    const int t = Card(unit, slot).U8(CardRecord::kCardType);
    if (!HasTables(t)) return 0;
    const S& s = CardStream(unit, slot);
    // The tuner record goes first because ReadSequence looks at the stream record it fills to
    // decide what else to ask for.
    if (TransferConfigTable(owner, unit, slot, TmRead, kTableConfig, TagTuners, 0, 0, nullptr, 0) != 0) return 255;
    StepProgress(progress, target);
    // Each step is a copy, since the tag of an input step is filled in below. Binding the range to
    // the member keeps the temporary Sequence alive for the whole loop.
    for (Step step : ReadSequence(t, s).steps) {
        if (step.input && (step.tag = InputTag(t, s, step.input)) == 0) continue;
        if (TransferConfigTable(owner, unit, slot, TmRead, kTableConfig, step.tag, step.first, step.second, nullptr,
                                0) != 0)
            return 255;
        StepProgress(progress, target);
    }
    // The sequence ends with the network record, except on the cards with service information.
    if (!tr::kQamWithServiceInfo.Has(t)) {
        if (TransferConfigTable(owner, unit, slot, TmRead, kTableConfig, TagNetwork, 0, 0, nullptr, 0) != 0)
            return 255;
        StepProgress(progress, target);
    }
    if (TransferConfigTable(owner, unit, slot, TmRead, kTableStatus, TagStatus, 0, 0, nullptr, 0) != 0) return 255;
    StepProgress(progress, target);
    return 0;
}

int WriteCardTables(ui::Window* owner, ui::ProgressBar* progress, int target, int unit, int slot, int program,
                    uint8_t** table) {
    CardRecord& card = Card(unit, slot);
    S& s = CardStream(unit, slot);
    const int t = card.U8(CardRecord::kCardType);
    if (!HasTables(t)) return 0;

    // The reset and the clearing come before WriteSequence, which reads the stream record and may
    // write texts into it.
    if (ResetsBeforeWrite(t)) ResetCardStreamRecord(unit, slot);
    ClearUnusedSiConfig(t, s);
    const bool recordByRecord = SendsRecordByRecord(t);
    if (program && recordByRecord) {
        const uint8_t nit = g_project.U8(ProjectBlock::kNitOptions);
        if ((nit & 0x01) && !(nit & 0x08) && WriteCableNitEntries(owner, unit, slot) == 255) return 255;
    }
    // The levels must be fetched before the sequence starts, because a read begins a new table in
    // the shared buffer and would destroy one being built. BuildOutput and BuildCofdmOutput set
    // kParamsStored, so later runs skip this.
    if (program && card.U8(CardRecord::kParamsStored) == 0)
        for (int k = 1; k <= LevelOutputs(t); ++k) {
            if (TransferConfigTable(owner, unit, slot, TmRead, kTableConfig, TagOutput, k, 0, nullptr, 1) != 0)
                return 255;
        }

    // The list is fixed here; what building a record changes in the store can still alter the tag
    // of an input step, but not the number or order of steps.
    const std::vector<Step> steps = WriteSequence(t, s, program != 0).steps;
    bool started = false;
    for (size_t k = 0; k < steps.size(); ++k) {
        Step step = steps[k];
        if (step.input && (step.tag = InputTag(t, s, step.input)) == 0) continue;
        if (step.collectFilters) {
            // Building for the project file asks nothing and always writes the table.
            if (!CollectProjectServiceFilters(owner, unit, slot, !program) && program) return 255;
            continue;
        }
        // With program clear the modes are TmStart and then TmAppend, so nothing is sent. With
        // program set, three records of a one-table family go as TmStart, TmAppend, TmAppendSend,
        // while the record-by-record families use TmStartSend for each. The started flag, not k,
        // picks between start and append because steps can be skipped.
        int mode = started ? TmAppend : TmStart;
        if (program && recordByRecord)
            mode = TmStartSend;
        else if (program && k + 1 == steps.size())
            mode = started ? TmAppendSend : TmStartSend;
        started = true;
        if (TransferConfigTable(owner, unit, slot, mode, kTableConfig, step.tag, step.first, step.second, nullptr, 0) !=
            0)
            return recordByRecord && step.tag == TagNetwork ? 1 : 255;
        StepProgress(progress, target);
    }
    if (!program && table) *table = g_cardXmlBuffer;
    return 0;
}

void InstallConfigTableProjectCodec() {
    CardSectionCodec& codec = ProjectFileCodec(CardSection::ConfigTable);
    // Any failure code of WriteCardTables, 1 or 255, becomes 1 here.
    codec.build = [](int unit, int slot) {
        // A card type without tables leaves an empty table behind.
        std::memset(g_cardXmlBuffer, 0, kTableHeadLength);
        return WriteCardTables(nullptr, nullptr, 0, unit, slot, 0) == 0 ? 0 : 1;
    };
    codec.parse = [](int unit, int slot) {
        // A section too short to hold even the table head is ignored and the store stays as it
        // was.
        if (g_configTableLength < kTableHeadLength) return;
        // The table comes from the file, not from the card: whether a table of
        // the card was ever parsed is what the file's stream record says.
        CardStreamRecord& stream = CardStream(unit, slot);
        const uint8_t flags = stream.U8(CardStreamRecord::kStreamFlags);
        SerializeConfigTable(unit, slot, TmRead, kTableParse, g_cardXmlBuffer, 0, 0, 0, nullptr, 0);
        stream.SetU8(CardStreamRecord::kStreamFlags, flags);
    };
}
