// The transmodulator cards' XML documents in the project file: built from
// the store when saving, taken back into it when loading.
#include "XmlTestSupport.h"
#include "bus/XmlCardSequence.h"
#include "bus/XmlDocument.h"
#include "model/ProjectFileTestSupport.h"

namespace {

// Checks that a card's XML text is built in the right section order, is stored in the project file
// and restores the card when loaded. The fixture sets up one unit with two cards of different
// types in the global store, which the tests then change, save, reset and load. CardText is the
// yardstick: it renders a card from the store, so texts taken before saving and after loading can
// be compared. Whatever is needed for a comparison must be taken before ResetProject.
class XmlProjectTest : public test::ProjectFileFixture {
protected:
    XmlProjectTest() {
        // Installed in the constructor so that it is in place before a test saves or loads.
        InstallXmlProjectCodec();
        g_project.SetI32(ProjectBlock::kUnitCount, 1);
        g_project.SetBusAddress(0, 1);
        g_units[0].header.SetU8(UnitHeader::kDeviceType, kDeviceFiveSlot);
        Card(0, 0).SetU8(CardRecord::kCardType, 201);
        xmltest::FillCard(0, 0, 201);
        Card(0, 1).SetU8(CardRecord::kCardType, 204);
        xmltest::FillCard(0, 1, 204);
        // Cards without an RF filter always report it off.
        Card(0, 1).SetU8(CardRecord::kFlags, 0x50);
    }
    // The document the card sequence builds, without sending anything.
    static std::string CardText(int slot) {
        EXPECT_EQ(BuildCardXmlText(0, slot), 0);
        // The builder leaves its result in a global buffer, so the text is copied out by length
        // before the next card is built.
        return std::string(reinterpret_cast<const char*>(g_cardXmlBuffer), g_cardXmlLength);
    }
};

TEST_F(XmlProjectTest, SequencesByCardType) {
    const auto describe = [](int type) {
        std::string s;
        // Each entry prints as section and one-based index: section 2 with index 0 becomes "21".
        // The string therefore pins the order as well as the set, with section 2 ahead of 3 and 1.
        for (const XmlEntry& e : XmlCardSequence(type)) s += std::to_string(e.section) + std::to_string(e.index + 1) + " ";
        return s;
    };
    EXPECT_EQ(describe(198), "21 22 31 32 33 34 11 12 13 14 ");
    EXPECT_EQ(describe(200), "21 22 23 24 31 32 33 34 11 12 13 14 ");
    EXPECT_EQ(describe(204), "21 22 31 32 11 12 71 72 ");
    EXPECT_EQ(describe(206), "21 22 31 32 33 34 11 12 13 14 ");
    // A type without a sequence gives an empty range, not an error.
    EXPECT_EQ(describe(197), "");
}

TEST_F(XmlProjectTest, CardTextHoldsEverySectionOfTheSequence) {
    const std::string text = CardText(1);
    std::string expected;
    // The sections are appended to one string, and the closing tag is added once after the loop.
    for (const XmlEntry& e : XmlCardSequence(204)) BuildXmlDocument(0, 1, 1, e.section, e.index, expected, false);
    expected += "</write>\n";
    EXPECT_EQ(text, expected);
    // Searching backwards from position 0 can only match at the very start, which makes this a
    // test for the prefix.
    EXPECT_EQ(text.rfind(xmltest::kProlog, 0), 0u);
}

TEST_F(XmlProjectTest, ProjectWithTransmodulatorsIsSavedAndLoadedByteIdentical) {
    const std::string text0 = CardText(0), text1 = CardText(1);
    // A copy, not a reference, since the store is reset before the comparison.
    const CardRecord card0 = Card(0, 0);
    const QString path = dir.FilePath("tm.m16");
    ASSERT_EQ(Save(path), 1);
    const QByteArray first = dir.Read("tm.m16");
    const QByteArray tag = "\r\n[1. Einheit / 1. Karte-XML_Tab]\r\n";
    const qsizetype at = first.indexOf(tag);
    ASSERT_GE(at, 0);
    const QByteArray length = first.mid(at + tag.size(), 4);
    // The length stands low byte first: bytes 34 12 00 would mean 0x1234, or 4660. The casts to
    // uint8_t keep a byte of 0x80 or more from being sign-extended where char is signed.
    EXPECT_EQ(uint32_t(uint8_t(length[0])) | uint32_t(uint8_t(length[1])) << 8 | uint32_t(uint8_t(length[2])) << 16,
              text0.size());
    // The text follows directly after the four length bytes.
    EXPECT_EQ(first.mid(at + tag.size() + 4, qsizetype(text0.size())).toStdString(), text0);

    // Clears the store, so that matching data afterwards must have come from the file.
    ResetProject();
    ASSERT_EQ(Load(path), 1);
    EXPECT_EQ(test::FirstDifference(Card(0, 0).Bytes(), card0.Bytes(), sizeof card0), -1);
    EXPECT_EQ(CardText(0), text0);
    EXPECT_EQ(CardText(1), text1);
    ASSERT_EQ(Save(dir.FilePath("again.m16")), 1);
    // The line with the date is left out because it may differ between two saves.
    EXPECT_EQ(test::WithoutDateLine(dir.Read("again.m16")), test::WithoutDateLine(first));
}

// Audio PIDs typed by hand for a program with no language named come back
// from the file as typed, and go to the card: only without manual PIDs does a
// blank language leave its audio out.
TEST_F(XmlProjectTest, ManualAudioPidsWithBlankLanguagesSurviveASave) {
    using T = TcOutputSettingsEntry;
    Card(0, 0).SetU8(CardRecord::kCardType, 200);
    CardStreamRecord& s = CardStream(0, 0);
    // An offset into the stream record; the field constants are added to it.
    const size_t t = TcSettings(0);
    // Sets the manual PID bit and leaves the other decoder flags as they were.
    s.SetU32(t + T::kDecoderFlags, s.U32(t + T::kDecoderFlags) | kDecPidMode);
    // The two bytes differ, so swapped ones would show: 0x0102 is 258, reversed it would be 513.
    s.SetU16(t + T::kAudio1Pid, 0x0102);
    s.SetU16(t + T::kAudio2Pid, 0x1FFF);
    s.SetAnsi(TcSettingsText(0, T::kAudio1Lang), "   ");
    s.SetAnsi(TcSettingsText(0, T::kAudio2Lang), "   ");
    const std::string text = CardText(0);
    const size_t decoder = text.find("<decoder num=\"1\">");
    ASSERT_NE(decoder, std::string::npos);
    // Cut down to the first decoder, so that the same tags in a later one cannot satisfy the
    // searches below.
    const std::string section = text.substr(decoder, text.find("</decoder>", decoder) - decoder);
    const size_t audio1 = section.find("<audio num=\"1\">"), audio2 = section.find("<audio num=\"2\">");
    ASSERT_NE(audio1, std::string::npos);
    ASSERT_NE(audio2, std::string::npos);
    EXPECT_LT(section.find("</video>"), audio1);
    EXPECT_LT(audio2, section.find("<teletext>"));
    EXPECT_NE(section.find("<pid>258</pid>", audio1), std::string::npos);
    // The opening tag has 15 characters and one more separates it from the next tag, hence 16.
    EXPECT_EQ(section.find("<ena>", audio2), audio2 + 16);   // audio 2 opens with its switch
    EXPECT_NE(section.find("<pid>8191</pid>", audio2), std::string::npos);

    ASSERT_EQ(Save(dir.FilePath("pids.m16")), 1);
    ResetProject();
    ASSERT_EQ(Load(dir.FilePath("pids.m16")), 1);
    const CardStreamRecord& back = CardStream(0, 0);
    EXPECT_EQ(back.U16(t + T::kAudio1Pid), 0x0102);
    EXPECT_EQ(back.U16(t + T::kAudio2Pid), 0x1FFF);
    // The three blanks must come back as blanks, neither trimmed nor replaced.
    EXPECT_EQ(back.Ansi(TcSettingsText(0, T::kAudio1Lang)), "   ");
    EXPECT_EQ(back.Ansi(TcSettingsText(0, T::kAudio2Lang)), "   ");
}

TEST_F(XmlProjectTest, CardWhoseSectionIsMissingKeepsItsRecord) {
    ASSERT_EQ(Save(dir.FilePath("tm.m16")), 1);
    QByteArray file = dir.Read("tm.m16");
    // The new name has the same length, so only the tag changes and no byte in the file moves.
    file.replace("Karte-XML_Tab]", "Karte-XML_Xxx]");
    ResetProject();
    // Announced beforehand, because the message appears while the file is being loaded.
    desktop.ExpectMessageBox(QStringLiteral("Die Projektdatei ist unvollständig!\n\n"
                                            "Folgende Einheiten konnten nicht vollständig geladen werden: 1"));
    // An incomplete unit does not fail the load: the result is still 1, but the project counts as
    // untitled.
    ASSERT_EQ(LoadBytes(file), 1);
    EXPECT_EQ(g_projectUntitled, 1);
    // Without its text the card keeps what its record section holds.
    EXPECT_EQ(Card(0, 0).Ansi(CardRecord::kName), "ARD & ZDF");
    // The stream settings come only from the XML text, so they stay at zero here while the name is
    // restored.
    EXPECT_EQ(CardStream(0, 0).U32(TcSettings(0)), 0u);
}

}  // namespace
