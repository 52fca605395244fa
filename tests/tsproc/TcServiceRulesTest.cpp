// The program-selection rules of the transmodulators without a window.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "bus/XmlSection.h"
#include "cards/tsproc/TcServiceRules.h"

using namespace tc;

namespace {

StreamServiceEntry Service(const char* name, uint16_t flags, std::initializer_list<const char*> audioTypes) {
    StreamServiceEntry s{};
    std::strncpy(s.name, name, sizeof s.name - 1);
    s.serviceFlags = flags;
    for (const char* type : audioTypes) std::strncpy(s.audios[s.audioCount++].type, type, 3);
    return s;
}

}  // namespace

TEST(TcServiceRules, EntriesNameTheirListAndScrambling) {
    EXPECT_EQ(ServiceEntryText(0, Service("Das Erste", 1, {})), "[A] Das Erste");
    EXPECT_EQ(ServiceEntryText(1, Service("Sky", 0x42, {})), "[B]# Sky");
    const int counts[4] = {3, 2, 0, 1};
    struct Case { const char* text; int index; int list, entry; } cases[] = {
        {"[A] x", 2, 0, 2}, {"[B] y", 3, 1, 0}, {"[B]# z", 4, 1, 1}, {"[D] w", 5, 3, 0},
    };
    for (const Case& c : cases) {
        const auto ref = ServiceOfEntry(c.text, c.index, counts);
        ASSERT_TRUE(ref) << c.text;
        EXPECT_EQ(ref->list, c.list);
        EXPECT_EQ(ref->entry, c.entry);
    }
    // A stored service shown alone ("[A] name" with no lists) and texts that name no list.
    EXPECT_FALSE(ServiceOfEntry("[A] alt", 0, {0, 0, 0, 0}));
    EXPECT_FALSE(ServiceOfEntry("[E] x", 0, counts));
    EXPECT_FALSE(ServiceOfEntry("", 0, counts));
}

TEST(TcServiceRules, Ac3OnlyNeedsAtLeastOneAudio) {
    EXPECT_TRUE(IsAc3OnlyService(Service("a", 0, {"ac3"})));
    EXPECT_TRUE(IsAc3OnlyService(Service("b", 0, {"ac3", "ac3"})));
    EXPECT_FALSE(IsAc3OnlyService(Service("c", 0, {"ac3", "mpg"})));
    EXPECT_FALSE(IsAc3OnlyService(Service("d", 0, {})));   // no audio: not AC-3 only
}

TEST(TcServiceRules, NoSignalQuestionLooksAtEveryOutput) {
    auto r = std::make_unique<CardStreamRecord>();
    r->Clear();
    const QString plain = QStringLiteral("Kein Eingangssignal!\n\nFunktion weiter ausführen?");
    const QString lost = QStringLiteral(
        "Kein Eingangssignal!\n\nAchtung, selektierte Services vom Eingang B werden gelöscht!\n\nFunktion weiter ausführen?");
    EXPECT_EQ(NoSignalQuestion(*r, 198, 1), plain);
    // B2 of a four-output card with two inputs takes input B.
    r->SetU32(TcSettings(3) + TcOutputSettingsEntry::kDecoderFlags, 2u << kDecInputSelectShift);
    for (int type : {198, 199, 206, 200}) EXPECT_EQ(NoSignalQuestion(*r, type, 1), lost) << type;
    // Two-output cards have no outputs 2 and 3.
    EXPECT_EQ(NoSignalQuestion(*r, 203, 1), plain);
    r->SetU32(TcSettings(1) + TcOutputSettingsEntry::kDecoderFlags, 4u << kDecInputSelectShift);
    EXPECT_EQ(NoSignalQuestion(*r, 200, 3),
              "Kein Eingangssignal!\n\nAchtung, selektierte Services vom Eingang D werden gelöscht!\n\n"
              "Funktion weiter ausführen?");
}

TEST(TcServiceRules, CamSlots) {
    EXPECT_EQ(AutoCamSlot(2, 0), 2);
    EXPECT_EQ(AutoCamSlot(2, 2), 1);
    EXPECT_EQ(AutoCamSlot(1, 0), 1);
    EXPECT_EQ(AutoCamSlot(1, 1), 2);
    // Both on slot A with services of inputs A and B: the changed one moves to B.
    EXPECT_EQ(CorrectedCamSlot(1, 2, 1, 1), 2);
    EXPECT_EQ(CorrectedCamSlot(2, 1, 2, 2), 1);
    EXPECT_EQ(CorrectedCamSlot(1, 1, 1, 1), 1);   // same input may share
    EXPECT_EQ(CorrectedCamSlot(0, 1, 0, 2), 0);   // off is no slot
    EXPECT_EQ(CorrectedCamSlot(1, 1, 2, 2), 1);
}

TEST(TcServiceRules, DecoderErrorInformation) {
    EXPECT_EQ(DecoderErrorText(0), "ok");
    EXPECT_EQ(DecoderErrorText(1), "- Fehler bei der Decoderinitialisierung");
    EXPECT_EQ(DecoderErrorText(0x8000 | 0x10 | 0x2),
              "- Kein Stream\n- Keine Audiodaten\n- Fehler beim Audio(B)-Decoding");
    EXPECT_EQ(DecoderErrorText(1u << 8), "- Keine Daten für 2. Audio");
    EXPECT_EQ(DecoderErrorTitle(198, 2), "Fehlerinformation - Ausgang B1");
    EXPECT_EQ(DecoderErrorTitle(204, 1), "Fehlerinformation - Ausgang B");
}
