// What a type change keeps of a value is decided by the lists and kinds the
// editors offer: the rule's list lengths are the lengths of the lists the
// editors fill, and its readings of the twin DVB-to-PAL parts are those of the
// family's own table.
#include "cards/common/CardChoiceLists.h"
#include "cards/receivers/TwinPalTypes.h"
#include "model/typerules/RecordParts.h"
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
        EXPECT_EQ(pal::kLevelsTo30.Has(type), info->levelMax == 30) << type;
        EXPECT_EQ(pal::kPalSecamNorm.Has(type), info->output == tp::Output::Tv && info->input != tp::Input::AudioVideo) << type;
        if (info->output == tp::Output::Tv) {
            EXPECT_EQ(pal::kOutputBFollowsA.Has(type), !cardtypes::receivers::kTwinPalOwnOutputB.Has(type)) << type;
        }
    }
}

}  // namespace
