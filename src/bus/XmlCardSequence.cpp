/*
 * One list of sections, worked out from the card type, drives three walks: building the card's
 * document in g_cardXmlBuffer, taking it back out, and exchanging the sections over the bus. The
 * build and the parse meet only in that buffer and g_cardXmlLength, so both must be filled before
 * ParseCardXmlText runs. The bus path leaves that buffer alone and passes sections one at a time
 * to TransferXmlDocument.
 */
#include "bus/XmlCardSequence.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "bus/BusTransact.h"
#include "bus/BusUtilities.h"
#include "bus/CardLevels.h"
#include "bus/XmlAnswer.h"
#include "bus/XmlDocument.h"
#include "bus/XmlTransfer.h"
#include "model/ProjectFile.h"
#include "model/Store.h"

// With four inputs, four modulators and no CAM sections the list has 12 entries, ending in
// decoders 2 and 3; with two inputs and CAM sections it has 8, ending in CAMs 0 and 1.
std::vector<XmlEntry> XmlCardSequence(int cardType) {
    std::vector<XmlEntry> entries;
    if (!IsXmlCardType(cardType)) return entries;
    const int inputs = HasInputConnectInfo(cardType) ? 4 : 2;
    const int modulators = HasCamSections(cardType) ? 2 : 4;
    for (int n = 0; n < inputs; ++n) entries.push_back({XsInput, n});
    for (int n = 0; n < modulators; ++n) entries.push_back({XsModulator, n});
    for (int n = 0; n < 2; ++n) entries.push_back({XsDecoder, n});
    for (int n = 0; n < 2; ++n)
        entries.push_back(HasCamSections(cardType) ? XmlEntry{XsCam, n} : XmlEntry{XsDecoder, n + 2});
    return entries;
}

int BuildCardXmlText(int unit, int slot) {
    std::memset(g_cardXmlBuffer, 0, sizeof g_cardXmlBuffer);
    g_cardXmlLength = 0;
    const std::vector<XmlEntry> entries = XmlCardSequence(Card(unit, slot).U8(CardRecord::kCardType));
    std::string doc;
    bool complete = true;
    for (size_t i = 0; i < entries.size(); ++i) {
        // The file holds the whole card: the buffer, not the bus's document limit, bounds it.
        bool piecesComplete = true;
        BuildXmlDocument(unit, slot, 1, entries[i].section, entries[i].index, doc, i + 1 == entries.size(),
                         kCardXmlBufferSize - 1, &piecesComplete);
        complete = complete && piecesComplete;
    }
    // Leaves the buffer zeroed and the length 0, so a document that does not fit is never kept in
    // part.
    if (!complete) return 255;
    std::memcpy(g_cardXmlBuffer, doc.data(), doc.size());
    g_cardXmlLength = static_cast<uint32_t>(doc.size());
    return 0;
}

void ParseCardXmlText(int unit, int slot) {
    // Keeps the view inside the buffer even if the stored length exceeds it.
    const size_t length = std::min<size_t>(g_cardXmlLength, kCardXmlBufferSize);
    const std::string_view text(reinterpret_cast<const char*>(g_cardXmlBuffer), length);
    // Modulators come before decoders, so a decoder sees its output's "switched" mark.
    std::vector<std::pair<int, int>> sections;
    for (const XmlEntry& e : XmlCardSequence(Card(unit, slot).U8(CardRecord::kCardType)))
        sections.emplace_back(e.section, e.index);
    ParseXmlAnswers(unit, slot, 1, sections, text);
}

namespace {

constexpr int kXmlBaudRate = 115200;
constexpr int kNormalBaudRate = 19200;

int TransferCardXml(ui::Window* owner, ui::ProgressBar* bar, int target, int unit, int slot, int write) {
    const int type = Card(unit, slot).U8(CardRecord::kCardType);
    if (!IsXmlCardType(type)) return 0;
    // The bytes read are not examined; a card that does not answer ends the exchange before the
    // bus speed is touched.
    uint8_t identity[5] = {};
    if (BusTransact(owner, CmdReadCardIdentity, unit, slot, identity, g_project.BusAddress(unit), sizeof identity) != 0)
        return 255;
    if (SetBusSpeed(owner, unit, slot, kXmlBaudRate) != 0) return 255;
    for (const XmlEntry& e : XmlCardSequence(type)) {
        // Entries count from 0 but the transfer takes numbers from 1, so index 0 goes out as 1.
        if (TransferXmlDocument(owner, unit, slot, write, e.section, e.index + 1) != 0) {
            SetBusSpeed(owner, unit, slot, kNormalBaudRate);
            return 255;
        }
        StepProgress(bar, target);
    }
    // A failed return to normal speed reports 255 even when every section went through.
    return SetBusSpeed(owner, unit, slot, kNormalBaudRate) == 0 ? 0 : 255;
}

}  // namespace

int ReadCardXml(ui::Window* owner, ui::ProgressBar* bar, int target, int unit, int slot) {
    return TransferCardXml(owner, bar, target, unit, slot, 0);
}

int WriteCardXml(ui::Window* owner, ui::ProgressBar* bar, int target, int unit, int slot, int program) {
    if (!program) return BuildCardXmlText(unit, slot);
    return TransferCardXml(owner, bar, target, unit, slot, 1);
}

void InstallXmlProjectCodec() {
    CardSectionCodec& codec = ProjectFileCodec(CardSection::Xml);
    // Program 0 takes the build-only path, which uses neither window nor bar, hence the nulls.
    codec.build = [](int unit, int slot) { return WriteCardXml(nullptr, nullptr, 0, unit, slot, 0); };
    codec.parse = ParseCardXmlText;
}
