#include "bus/XmlCardSequence.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "bus/XmlAnswer.h"
#include "bus/XmlDocument.h"
#include "model/ProjectFile.h"
#include "model/Store.h"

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
    if (!complete) return 255;
    std::memcpy(g_cardXmlBuffer, doc.data(), doc.size());
    g_cardXmlLength = static_cast<uint32_t>(doc.size());
    return 0;
}

void ParseCardXmlText(int unit, int slot) {
    const size_t length = std::min<size_t>(g_cardXmlLength, kCardXmlBufferSize);
    const std::string_view text(reinterpret_cast<const char*>(g_cardXmlBuffer), length);
    // Modulators come before decoders, so a decoder sees its output's "switched" mark.
    for (const XmlEntry& e : XmlCardSequence(Card(unit, slot).U8(CardRecord::kCardType)))
        ParseXmlAnswer(unit, slot, 1, e.section, e.index, text);
}

void InstallXmlProjectCodec() {
    CardSectionCodec& codec = ProjectFileCodec(CardSection::Xml);
    codec.build = BuildCardXmlText;
    codec.parse = ParseCardXmlText;
}
