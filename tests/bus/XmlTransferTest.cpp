// XML documents to and from the simulated transmodulator card: blocks and
// their CRC-32, acknowledgements, polling, the repeat questions and the
// refusals of documents, files and answers that do not fit.
#include "BusTestSupport.h"
#include "XmlTestSupport.h"
#include "bus/XmlAnswer.h"
#include "bus/XmlDocument.h"
#include "bus/XmlText.h"
#include "bus/XmlTransfer.h"
#include "sim/XmlTransmodulatorCard.h"

namespace {

using bustest::BusTest;
constexpr unsigned kYesNoQuestion = ui::MB_YESNO | ui::MB_ICONQUESTION;

// Connects the store's slot (0, 0) with a simulated card of type 204. The file chosen last is
// global state that the file dialog starts from, so it is emptied before and after a test along
// with the records.
class XmlTransferTest : public BusTest {
protected:
    XmlTransferTest() {
        g_lastXmlTestFile.clear();
        xmltest::ClearCard();
        // The member initialisers have run by now, so the card family is installed on the head end
        // before the card is plugged in.
        simCard = &PlugCard(0, 204);
    }
    ~XmlTransferTest() override {
        xmltest::ClearCard();
        g_lastXmlTestFile.clear();
    }
    // The simulator is asked for (1, 0) where Transfer passes 0, 0 for the same card.
    sim::XmlTransmodulatorCard::CardState& cardState() { return family->State(1, 0); }
    int Transfer(int write, int section, int number) { return TransferXmlDocument(nullptr, 0, 0, write, section, number); }
    // Drops the four CRC bytes at the end. The block must hold at least four bytes, or the end
    // would lie before the beginning.
    static std::string BlockText(const sim::Bytes& block) { return std::string(block.begin(), block.end() - 4); }

    std::shared_ptr<sim::XmlTransmodulatorCard> family = sim::XmlTransmodulatorCard::Install(headEnd);
    sim::SimCard* simCard = nullptr;
};

TEST_F(XmlTransferTest, TestFileGoesOutInBlocksWithTheirCrc) {
    // The letters repeat every 26 bytes, which does not divide 128, so swapped or repeated blocks
    // would change the joined text.
    std::string text(300, 'x');
    for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>('a' + i % 26);
    const QString path = programDir.Write("probe.xml", QByteArray::fromStdString(text));
    desktop.ExpectFileDialog(path);
    EXPECT_EQ(Transfer(1, XsTestFile, 1), 0);

    ASSERT_EQ(simCard->blocks.size(), 3u);
    // 300 bytes split into 128 + 128 + 44, and four CRC bytes on each block make 132, 132 and 48.
    const size_t sizes[3] = {132, 132, 48};
    std::string sent;
    for (size_t i = 0; i < 3; ++i) {
        const sim::Bytes& b = simCard->blocks[i];
        ASSERT_EQ(b.size(), sizes[i]);
        sent += BlockText(b);
        const uint32_t crc = Crc32(b.data(), b.size() - 4);
        // The CRC covers the payload only and is sent with its high byte first and its low byte
        // last.
        EXPECT_EQ(b[b.size() - 4], crc >> 24);
        EXPECT_EQ(b[b.size() - 1], crc & 0xFF);
    }
    EXPECT_EQ(sent, text);
    // The request the frame carried: n = 132 after the slot byte.
    EXPECT_EQ(headEnd.requests.front()[2], 132 + 5);

    const ui::FileDialogRequest& first = desktop.FileDialogs().front().request;
    EXPECT_EQ(first.filter, "XML-Testdateien (*.xml)|*.xml|");
    EXPECT_EQ(first.initialDir, programDir.Path());
    EXPECT_EQ(first.fileName, "*.xml");
    // The next choice starts at the file chosen last; cancelling ends with 255.
    desktop.ExpectFileDialogCancel();
    EXPECT_EQ(Transfer(1, XsTestFile, 1), 255);
    EXPECT_EQ(desktop.FileDialogs().back().request.fileName, path);
}

TEST_F(XmlTransferTest, TestFilesThatCannotBeUsed) {
    const QString missing = programDir.FilePath("fehlt.xml");
    desktop.ExpectFileDialog(missing);
    desktop.ExpectMessageBox("Projektdatei kann nicht geöffnet werden!\n\n\"" + missing + "\"", "Dateifehler!",
                             ui::MB_OK | ui::MB_ICONWARNING);
    EXPECT_EQ(Transfer(1, XsTestFile, 1), 1);

    // One byte more than the buffer holds is enough for a refusal.
    const QString big = programDir.Write("gross.xml", QByteArray(kCardXmlBufferSize + 1, 'x'));
    desktop.ExpectFileDialog(big);
    desktop.ExpectMessageBox("Die Testdatei ist größer als 32000 Bytes!", "Dateifehler!", ui::MB_OK | ui::MB_ICONWARNING);
    EXPECT_EQ(Transfer(1, XsTestFile, 1), 1);
    // Both files were turned down before anything went out on the bus.
    EXPECT_TRUE(simCard->blocks.empty());
}

TEST_F(XmlTransferTest, WrittenSectionIsReadBackIntoTheStore) {
    xmltest::ClearCard();
    Card(0, 0).SetU8(CardRecord::kCardType, 204);
    // The ampersand makes the name pass through escaping on the way out and unescaping on the way
    // back.
    Card(0, 0).SetAnsi(CardRecord::kName, "Kabel & Mehr");
    Card(0, 0).SetBcd(CardRecord::kInputFrequency, BcdWord{0x3060});
    CardStream(0, 0).SetU8(CardStreamRecord::kTunerA, 0x10);
    EXPECT_EQ(Transfer(1, XsInput, 1), 0);
    std::string expected;
    // The expectation comes from the same builder the transfer uses, so this checks that the
    // document arrives intact, not what it says.
    BuildXmlDocument(0, 0, 1, XsInput, 0, expected, true);
    ASSERT_EQ(cardState().documents.size(), 1u);
    EXPECT_EQ(cardState().documents[0], expected);
    // Rounds up to whole blocks of 128: 300 bytes would give (300 + 127) / 128 = 3. The equality
    // also shows that the write needs no further blocks of its own.
    EXPECT_EQ(simCard->blocks.size(), (expected.size() + 127) / 128);

    // The values just sent are wiped, so the checks below can only pass if the read puts them
    // back.
    Card(0, 0).SetAnsi(CardRecord::kName, "");
    Card(0, 0).SetBcd(CardRecord::kInputFrequency, BcdWord{0});
    CardStream(0, 0).SetU8(CardStreamRecord::kTunerA, 0);
    EXPECT_EQ(Transfer(0, XsInput, 1), 0);
    EXPECT_EQ(Card(0, 0).Ansi(CardRecord::kName), "Kabel & Mehr");
    EXPECT_EQ(Card(0, 0).Bcd(CardRecord::kInputFrequency).value, 0x3060);
    EXPECT_EQ(CardStream(0, 0).U8(CardStreamRecord::kTunerA), 0x10);
    // The raw answer stays in the global buffer as a zero-terminated string after the read.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(g_cardXmlBuffer)), cardState().answer);
}

// Manual audio PIDs with no language go to the card and come back from it.
TEST_F(XmlTransferTest, ManualAudioPidsWithoutLanguageAreSentAndReadBack) {
    using T = TcOutputSettingsEntry;
    CardStreamRecord& s = CardStream(0, 0);
    const size_t t = TcSettings(0);
    s.SetU32(t + T::kDecoderFlags, kDecPidMode);
    // 0x0102 is 258 in the document; 0x1FFF is 8191, the largest value a 13-bit PID can take.
    s.SetU16(t + T::kAudio1Pid, 0x0102);
    s.SetU16(t + T::kAudio2Pid, 0x1FFF);
    s.SetAnsi(TcSettingsText(0, T::kAudio1Lang), "   ");
    s.SetAnsi(TcSettingsText(0, T::kAudio2Lang), "   ");
    EXPECT_EQ(Transfer(1, XsDecoder, 1), 0);
    ASSERT_EQ(cardState().documents.size(), 1u);
    const std::string& sent = cardState().documents[0];
    // The three blanks must stay in the element as they are: trimmed or left out, the card would
    // receive a different language field.
    EXPECT_NE(sent.find("<audio num=\"1\">\n<lang>   </lang>"), std::string::npos);
    EXPECT_NE(sent.find("<pid>258</pid>"), std::string::npos);
    EXPECT_NE(sent.find("<pid>8191</pid>"), std::string::npos);

    // Zeroed so that the PIDs found after the read must come from the card's answer.
    s.SetU16(t + T::kAudio1Pid, 0);
    s.SetU16(t + T::kAudio2Pid, 0);
    EXPECT_EQ(Transfer(0, XsDecoder, 1), 0);
    EXPECT_EQ(s.U16(t + T::kAudio1Pid), 0x0102);
    EXPECT_EQ(s.U16(t + T::kAudio2Pid), 0x1FFF);
    EXPECT_EQ(s.Ansi(TcSettingsText(0, T::kAudio1Lang)), "   ");
    EXPECT_EQ(s.Ansi(TcSettingsText(0, T::kAudio2Lang)), "   ");
}

TEST_F(XmlTransferTest, LongAnswerIsPolledBlockByBlock) {
    std::string services;
    // Twenty services with IDs 1001 to 1020 make the answer far longer than one block of 128
    // bytes.
    for (int k = 1; k <= 20; ++k)
        services += "<serv num=\"" + std::to_string(k) + "\">\n<serv_id>" + std::to_string(1000 + k) + "</serv_id>\n</serv>\n";
    cardState().sections["<streaminfo num=\"2\">"] = "<ts_id>1101</ts_id>\n" + services;
    auto info = std::make_unique<StreamInfoRecord>();
    *info = StreamInfoRecord{};
    // The read stores through this global pointer. It has to point to a live record during the
    // transfer and is reset before the record goes away.
    g_streamInfoTarget = info.get();
    EXPECT_EQ(Transfer(0, XsStreamInfo, 2), 0);
    g_streamInfoTarget = nullptr;
    EXPECT_EQ(info->tsId, 1101);
    EXPECT_EQ(info->serviceCount, 20);
    EXPECT_EQ(info->services[19].serviceId, 1020);

    const size_t answer = cardState().answer.size();
    // The reply to the request already carries the first 128 bytes, so an answer of N blocks takes
    // the request and N - 1 polls.
    ASSERT_EQ(simCard->blocks.size(), (answer + 127) / 128);   // one request block, then a poll per block
    // A poll is a single zero byte. The string is built by count because the literal "\0" would
    // turn into an empty string.
    for (size_t i = 1; i < simCard->blocks.size(); ++i) EXPECT_EQ(BlockText(simCard->blocks[i]), std::string(1, '\0'));
}

TEST_F(XmlTransferTest, RefusedBlockIsSentAgainOnYes) {
    // The simulator refuses one block and then accepts again, so a single Yes is enough to finish.
    family->refuseBlocks = 1;
    desktop.ExpectMessageBox("Funktion wiederholen?", "Kartenbestätigung != 0x00", kYesNoQuestion, ui::IDYES);
    EXPECT_EQ(Transfer(1, XsModulator, 1), 0);
    ASSERT_GE(simCard->blocks.size(), 2u);
    EXPECT_EQ(simCard->blocks[0], simCard->blocks[1]);
    // One document arrived, so the refused copy of the block was not added to its text.
    ASSERT_EQ(cardState().documents.size(), 1u);

    family->refuseBlocks = 1;
    desktop.ExpectMessageBox("Funktion wiederholen?", "Kartenbestätigung != 0x00", kYesNoQuestion, ui::IDNO);
    EXPECT_EQ(Transfer(1, XsModulator, 1), 1);
}

TEST_F(XmlTransferTest, AnswerWithWrongCrcRestartsTheWholeTransferOnYes) {
    // Spoils the first answer, the one to the first block. The question's title ends in an
    // exclamation mark here, unlike the one for a poll answer, which tells the two recovery paths
    // apart.
    family->corruptAnswers = 1;
    desktop.ExpectMessageBox("Funktion wiederholen?", "CRC-Fehler!", kYesNoQuestion, ui::IDYES);
    EXPECT_EQ(Transfer(1, XsInput, 1), 0);
    // The document was built and sent once more from its start.
    ASSERT_EQ(simCard->blocks.size(), 3u);
    EXPECT_EQ(simCard->blocks[0], simCard->blocks[1]);
    ASSERT_EQ(cardState().documents.size(), 1u);
    std::string expected;
    BuildXmlDocument(0, 0, 1, XsInput, 0, expected, true);
    EXPECT_EQ(cardState().documents[0], expected);

    family->corruptAnswers = 1;
    desktop.ExpectMessageBox("Funktion wiederholen?", "CRC-Fehler!", kYesNoQuestion, ui::IDNO);
    EXPECT_EQ(Transfer(1, XsInput, 1), 1);
}

TEST_F(XmlTransferTest, PollAnswerWithWrongCrcAsksTheCardToRepeatIt) {
    // The blanks stretch the answer over several blocks, so that there are polls to spoil.
    cardState().sections["<decoder_info num=\"1\">"] =
        "<status>2</status>\n<date_act>24.12.2024</date_act>\n<time_act>18:30</time_act>\n" + std::string(150, ' ');
    // Lets the answer to the request through and spoils the next one, which belongs to the first
    // poll.
    family->corruptSkip = 1;
    family->corruptAnswers = 1;
    desktop.ExpectMessageBox("Funktion wiederholen?", "CRC-Fehler", kYesNoQuestion, ui::IDYES);
    EXPECT_EQ(Transfer(0, XsDecoderInfo, 1), 0);
    // Request, poll, repeat, poll: the three-block answer needs two polls, and the spoiled one
    // adds the repeat.
    ASSERT_EQ(simCard->blocks.size(), 4u);
    EXPECT_EQ(BlockText(simCard->blocks[1]), std::string(1, '\0'));
    // A single byte of 1 asks for the same block again, where 0 asks for the next one. Only the
    // spoiled block is fetched twice; the request is not sent anew.
    EXPECT_EQ(BlockText(simCard->blocks[2]), std::string(1, '\1'));
    EXPECT_EQ(BlockText(simCard->blocks[3]), std::string(1, '\0'));
    EXPECT_EQ(g_unitStatus[0].Ansi(UnitStatusRecord::kCurrentTime), "18:30");

    // Removes the time stored by the successful read, which would otherwise hide a wrong store
    // below.
    g_unitStatus[0].Clear();
    family->corruptSkip = 1;
    family->corruptAnswers = 1;
    desktop.ExpectMessageBox("Funktion wiederholen?", "CRC-Fehler", kYesNoQuestion, ui::IDNO);
    EXPECT_EQ(Transfer(0, XsDecoderInfo, 1), 1);
    // The block received before the refusal was good, yet nothing of it is stored: the answer
    // counts only as a whole.
    EXPECT_EQ(g_unitStatus[0].Ansi(UnitStatusRecord::kCurrentTime), "");
}

TEST_F(XmlTransferTest, ZeroByteInTheAnswerEndsTheRead) {
    Card(0, 0).SetAnsi(CardRecord::kName, "bleibt");
    // The length is passed explicitly because a string built from the bare literal would stop at
    // the zero inside the name.
    cardState().sections["<input num=\"1\">"] = std::string("<tp_name>neu\0</tp_name>\n", 25);
    desktop.ExpectMessageBox("Ungültige Konfigurationstabelle empfangen?", "Kommunikationsfehler!",
                             ui::MB_OK | ui::MB_ICONINFORMATION);
    EXPECT_EQ(Transfer(0, XsInput, 1), 1);
    // The name keeps its old value, although "neu" stood before the zero.
    EXPECT_EQ(Card(0, 0).Ansi(CardRecord::kName), "bleibt");
}

TEST_F(XmlTransferTest, AnswerBeyondTheBufferIsRefused) {
    Card(0, 0).SetAnsi(CardRecord::kName, "bleibt");
    // The padding alone is as long as the buffer, so with the name and the surrounding tags the
    // answer must exceed it. The valid name at the front would show up in the store if the part
    // that fits were parsed.
    cardState().sections["<input num=\"1\">"] = "<tp_name>x</tp_name>\n" + std::string(kCardXmlBufferSize, ' ');
    desktop.ExpectMessageBox("Die Antwort der Karte ist länger als 31999 Bytes!", "Kommunikationsfehler!",
                             ui::MB_OK | ui::MB_ICONINFORMATION);
    EXPECT_EQ(Transfer(0, XsInput, 1), 1);
    EXPECT_EQ(Card(0, 0).Ansi(CardRecord::kName), "bleibt");
}

// A failure on the bus itself returns the same 1 as a refused answer; no question to the user is
// scripted for it.
TEST_F(XmlTransferTest, BusFailureEndsTheTransferWithoutStoring) {
    unit.cards[0].type = 0;   // the slot answers "card not answering"
    Card(0, 0).SetAnsi(CardRecord::kName, "bleibt");
    EXPECT_EQ(Transfer(0, XsInput, 1), 1);
    EXPECT_EQ(Card(0, 0).Ansi(CardRecord::kName), "bleibt");
}

}  // namespace
