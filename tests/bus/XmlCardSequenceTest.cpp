// Reading and programming a transmodulator card section by section at the
// higher bus speed, against the simulated card.
#include "BusTestSupport.h"
#include "XmlTestSupport.h"
#include "bus/XmlCardSequence.h"
#include "bus/XmlDocument.h"
#include "sim/XmlTransmodulatorCard.h"

namespace {

// Reads and programs a simulated transmodulator card over the bus, then checks the return codes,
// the documents the card collected and the speed left behind. The card family is installed in the
// head end before a test body runs; PlugCard then adds a card, and ReadCardXml or WriteCardXml
// moves sections between it and the card records. Those records lie outside the fixture, so it
// clears them before and after each test.
class XmlCardSequenceTest : public bustest::BusTest {
protected:
    XmlCardSequenceTest() { xmltest::ClearCard(); }
    ~XmlCardSequenceTest() override { xmltest::ClearCard(); }

    sim::XmlTransmodulatorCard::CardState& cardState() { return family->State(1, 0); }
    // Opening lines of the sections of every document the card received.
    std::vector<std::string> ReceivedSections(const char* root) {
        std::vector<std::string> out;
        for (const std::string& doc : cardState().documents) {
            if (doc.find(std::string("<") + root + ">") == std::string::npos) continue;
            // Starts behind the root's opening line: strlen(root) + 3 counts '<', '>' and the
            // newline, 7 characters for "read".
            for (size_t at = doc.find(std::string("<") + root + ">\n") + strlen(root) + 3; at < doc.size();) {
                const size_t eol = doc.find('\n', at);
                const std::string line = doc.substr(at, eol - at);
                if (line[1] != '/') out.push_back(line);
                at = eol + 1;
                if (line == std::string("</") + root + ">") break;
                const std::string name = line.substr(1, line.find_first_of(" >") - 1);
                // Jumps behind the section's closing tag, so nested elements are not taken for
                // sections. "</input>\n" is 5 + 4 = 9 characters long; the closing tag must be
                // followed by a newline.
                at = doc.find("</" + name + ">\n", at) + name.size() + 4;
            }
        }
        return out;
    }

    std::shared_ptr<sim::XmlTransmodulatorCard> family = sim::XmlTransmodulatorCard::Install(headEnd);
};

TEST_F(XmlCardSequenceTest, ReadingAType204CardTakesEightTransfersAtTheHigherSpeed) {
    PlugCard(0, 204);
    EXPECT_EQ(ReadCardXml(nullptr, nullptr, 100, 0, 0), 0);
    EXPECT_EQ(ReceivedSections("read"),
              (std::vector<std::string>{"<input num=\"1\">", "<input num=\"2\">", "<modulator num=\"1\">",
                                        "<modulator num=\"2\">", "<decoder num=\"1\">", "<decoder num=\"2\">",
                                        "<cam num=\"1\">", "<cam num=\"2\">"}));
    for (int code : cardState().speedCodes) EXPECT_EQ(code, 6);
    EXPECT_EQ(unit.Register(0xF0)[0], 0);   // back at 19,200 baud
    EXPECT_EQ(g_comBaudRate, 19200);
}

TEST_F(XmlCardSequenceTest, ProgrammedCardIsReadBackIntoAnEmptyStore) {
    PlugCard(0, 201);
    xmltest::FillCard(0, 0, 201);
    std::string expected;
    ASSERT_EQ(BuildCardXmlText(0, 0), 0);
    // The text has to be copied here, because the second BuildCardXmlText below fills the same
    // global buffer again.
    expected.assign(reinterpret_cast<const char*>(g_cardXmlBuffer), g_cardXmlLength);

    EXPECT_EQ(WriteCardXml(nullptr, nullptr, 100, 0, 0, 1), 0);
    EXPECT_EQ(cardState().documents.size(), XmlCardSequence(201).size());
    EXPECT_EQ(g_comBaudRate, 19200);

    xmltest::ClearCard();
    // Only the type is put back, since it decides which sections are read. All other values in the
    // second text must come from the card.
    Card(0, 0).SetU8(CardRecord::kCardType, 201);
    EXPECT_EQ(ReadCardXml(nullptr, nullptr, 100, 0, 0), 0);
    ASSERT_EQ(BuildCardXmlText(0, 0), 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(g_cardXmlBuffer), g_cardXmlLength), expected);
}

TEST_F(XmlCardSequenceTest, FailedTransferSwitchesBackAndFails) {
    PlugCard(0, 198);
    family->refuseBlocks = 1;
    // Answering No to the repeat question ends the transfer, which gives 255 instead of another
    // attempt.
    desktop.ExpectMessageBox("Funktion wiederholen?", "Kartenbestätigung != 0x00", std::nullopt, ui::IDNO);
    EXPECT_EQ(WriteCardXml(nullptr, nullptr, 100, 0, 0, 1), 255);
    EXPECT_EQ(unit.Register(0xF0)[0], 0);
    EXPECT_EQ(g_comBaudRate, 19200);
    EXPECT_TRUE(cardState().documents.empty());
}

TEST_F(XmlCardSequenceTest, OtherCardsAndEmptySlots) {
    PlugCard(0, 108);
    EXPECT_EQ(ReadCardXml(nullptr, nullptr, 100, 0, 0), 0);
    EXPECT_EQ(WriteCardXml(nullptr, nullptr, 100, 0, 0, 1), 0);
    // A type outside this family counts as success without any bus traffic. The count of one
    // request below relies on this zero.
    EXPECT_TRUE(headEnd.requests.empty());
    // A planned transmodulator whose slot is empty fails at the identity read, before any switch.
    Card(0, 1).SetU8(CardRecord::kCardType, 199);
    EXPECT_EQ(ReadCardXml(nullptr, nullptr, 100, 0, 1), 255);
    EXPECT_EQ(headEnd.requests.size(), 1u);
    EXPECT_EQ(g_comBaudRate, 19200);
}

}  // namespace
