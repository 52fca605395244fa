// What a type change keeps of a value is decided by the lists and kinds the
// editors offer: the rule's list lengths are the lengths of the lists the
// editors fill, and its readings of the twin DVB-to-PAL parts are those of the
// family's own table.
#include "cards/common/CardChoiceLists.h"
#include "cards/receivers/TwinPalTypes.h"
#include "cards/tsproc/TcEncodings.h"
#include "model/typerules/RecordParts.h"
#include "planning/CardEditorDispatch.h"
#include "model/typerules/Receivers.h"

#include "CardsTestSupport.h"

namespace {

using TypeChangeValues = cardstest::CardsTest;
namespace parts = cardtypes::parts;

TEST_F(TypeChangeValues, ListLengthsAreThoseTheEditorsFill) {
    for (int type = 0; type < 256; ++type) {
        SetType(type);
        Combo().ResetContent();
        FillAudioModeCombo(Combo());
        EXPECT_EQ(Combo().GetCount(), parts::AudioModeEntries(type)) << type;
        Combo().ResetContent();
        FillTvNormCombo(Combo());
        EXPECT_EQ(Combo().GetCount(), parts::TvNormEntries(type)) << type;
        Combo().ResetContent();
        FillOutputLevelCombo(Combo(), 1);
        EXPECT_EQ(Combo().GetCount(), parts::OutputLevelEntries(type)) << type;
    }
}

TEST_F(TypeChangeValues, TransmodulatorValuesAreThoseTheEditorOffers) {
    namespace st = parts::stream;
    for (int type = 198; type <= 206; ++type) {
        EXPECT_EQ(st::TcDeviationEntries(type), tc::DeviationListCount(type)) << type;
        const int entries = static_cast<int>(tc::OsdSpeedLabels(type).size());
        for (int code = 0; code < 256; ++code) {
            bool listed = false;
            for (int e = 0; e < entries; ++e) listed = listed || tc::OsdSpeedCode(type, e) == code;
            EXPECT_EQ(st::OffersTcOsdSpeed(type, code), listed) << type << " speed " << code;
        }
        EXPECT_EQ(tc::OsdSpeedCode(type, tc::OsdSpeedEntry(type, 0)), st::TcNewOsdSpeed(type)) << type;
    }
}

TEST_F(TypeChangeValues, TwinPalReadingsFollowTheFamilyTable) {
    namespace tp = cards::twinpal;
    namespace pal = parts::twinpal;
    for (int type = 0; type < 256; ++type) {
        const tp::TypeInfo* info = tp::Find(type);
        EXPECT_EQ(info != nullptr, parts::EditorOf(type) == parts::EditorOf(209)) << type;
        if (!info) continue;
        EXPECT_EQ(pal::kSatelliteInput.Has(type), info->input == tp::Input::Satellite) << type;
        EXPECT_EQ(pal::kCableInput.Has(type), info->input == tp::Input::Cable) << type;
        EXPECT_EQ(pal::kTerrestrialInput.Has(type), info->input == tp::Input::Terrestrial) << type;
        EXPECT_EQ(pal::kAudioVideoInput.Has(type), info->input == tp::Input::AudioVideo) << type;
        EXPECT_EQ(pal::kAsiInput.Has(type), info->input == tp::Input::Asi) << type;
        EXPECT_EQ(pal::kSearchMode.Has(type), cardtypes::receivers::kTwinPalSearchModeInput.Has(type)) << type;
        EXPECT_EQ(pal::kCodeRate.Has(type), info->input == tp::Input::Satellite && !pal::kSearchMode.Has(type)) << type;
        EXPECT_EQ(pal::kTvOutput.Has(type), info->output == tp::Output::Tv) << type;
        EXPECT_EQ(pal::kFmOutput.Has(type), info->output == tp::Output::Fm) << type;
        EXPECT_EQ(pal::kAsiOutputs.Has(type), info->output == tp::Output::AsiOutputs) << type;
        EXPECT_EQ(pal::kPalSecamNorm.Has(type), info->output == tp::Output::Tv && info->input != tp::Input::AudioVideo) << type;
        if (info->output == tp::Output::Tv) {
            EXPECT_EQ(pal::kOutputBFollowsA.Has(type), !cardtypes::receivers::kTwinPalOwnOutputB.Has(type)) << type;
        }
    }
}

// A byte the old type held in a meaning of its own, or holds at a value the
// new type does not offer, becomes what a new card of the new type holds;
// what the new type reads alike and offers stays.
TEST_F(TypeChangeValues, ValuesReadOtherwiseOrNotOfferedBecomeANewCards) {
    using S = CardStreamRecord;
    constexpr size_t kLevel = CardRecord::kAudioOptions, kFlags = CardRecord::kFlags;
    const size_t deviation = parts::stream::TcDeviation(0, 0), speed = parts::stream::TcOsdSpeed(0);
    struct Case {
        int from, to;
        size_t at;
        bool stream;
        uint8_t planted, after;
    } cases[] = {
        {219, 230, kLevel, false, 18, 0},        // 0 dB in half-dB steps, on a TV output - 2 dB
        {91, 209, kLevel, false, 20, 0},         // the A/V input's audio level
        {211, 230, kLevel, false, 26, 0},        // + 6 dB: 230's list ends at + 3 dB
        {230, 211, kLevel, false, 23, 23},
        {154, 152, CardRecord::kInputFrequency + 1, false, 0x33, 0},   // 330,0 MHz is no SAT IF
        {152, 149, CardRecord::kInputFrequency + 1, false, 0x13, 0x13},
        {149, 154, CardRecord::kOutputSymbolRate + 1, false, 0x90, 0x69},   // 9,000 MS/s on an output named on OK
        {149, 155, CardRecord::kOutputSymbolRate + 1, false, 0x70, 0x70},
        {150, 152, CardRecord::kOutputFrequencyB + 1, false, 0x90, 0},   // 900,0 MHz, out of the cable band
        {150, 152, CardRecord::kOutputFrequency + 1, false, 0x45, 0x45},
        {152, 150, CardRecord::kOutputFrequencyB + 1, false, 0x90, 0x90},
        {198, 206, deviation, true, 26, 0},      // 206's deviations end at + 3 dB
        {206, 198, deviation, true, 23, 23},
        {202, 198, speed, true, 0, 6},           // "keine" on the two-output types only
        {198, 202, speed, true, 3, 0},
        {198, 202, speed, true, 9, 9},
        {199, 198, kFlags, false, 0x40, 0},      // no filter to switch off
        {201, 199, kFlags, false, 0x40, 0x40},
        {199, 198, S::OutputFlags(1), true, 0x04, 0},
        {202, 198, S::OutputPrograms(2), true, 0, 'f'},   // outputs 3 and 4, which 202 does not read: "frei"
        // The quad service filters' channel filters: off where the type has none.
        {155, 154, kFlags, false, 0x00, 0x40},
        {155, 154, CardRecord::kFlagsB, false, 0x00, 0x40},
        {154, 155, kFlags, false, 0x40, 0x40},
        {156, 155, kFlags, false, 0x00, 0x00},
        {149, 150, S::OutputFlags(0), true, 0x05, 0x01},
        {149, 153, S::OutputFlags(2), true, 0x05, 0x01},
        {150, 149, S::OutputFlags(2), true, 0x01, 0x01},
        // 154 and 155 have multi-standard tuners by their type; the mode stays.
        {156, 155, S::kTunerA, true, 0x20, 0x25},
        {156, 154, S::kTunerB, true, 0x10, 0x15},
        {155, 156, S::kTunerA, true, 0x25, 0x25},
        // The service filters' channel filter: off where the type has none.
        {250, 249, kFlags, false, 0x00, 0x40},
        {252, 251, CardRecord::kFlagsB, false, 0x00, 0x40},
        {249, 250, kFlags, false, 0x40, 0x40},
    };
    for (const Case& c : cases) {
        Current().Clear();
        CardStream(0, 0).Clear();
        planning::StartCardAsType(0, 0, c.from);
        SetType(c.from);
        (c.stream ? CardStream(0, 0).At(c.at)[0] : Current().At(c.at)[0]) = c.planted;
        planning::StartCardAsType(0, 0, c.to);
        SetType(c.to);
        EXPECT_EQ(c.stream ? CardStream(0, 0).U8(c.at) : Current().U8(c.at), c.after) << c.from << " to " << c.to << " at " << c.at;
    }
}

}  // namespace
