/*
 * Holds the decisions of the program selection as functions of their arguments, without a window
 * or global state. ServiceEntryText and ServiceOfEntry belong together: the first puts the list
 * letter at the second character, where the second looks for it. Changing the entry format in one
 * breaks the other.
 */
#include "cards/tsproc/TcServiceRules.h"

#include <cstring>

#include "bus/XmlSection.h"
#include "cards/tsproc/TcEncodings.h"
#include "platform/sys/Numbers.h"

namespace tc {

QString ServiceEntryText(int list, const StreamServiceEntry& service) {
    // strnlen limits the length to the field, so a name that fills it without a terminating zero
    // is not read past its end.
    const QString name = QString::fromLatin1(service.name, static_cast<qsizetype>(strnlen(service.name, sizeof service.name)));
    const bool scrambled = service.serviceFlags & 0x40;
    return QStringLiteral("[%1]%2 %3").arg(QChar('A' + list), scrambled ? QStringLiteral("#") : QString(), name);
}

std::optional<ServiceRef> ServiceOfEntry(const QString& text, int index, const int (&counts)[4]) {
    if (text.size() < 2 || index < 0) return std::nullopt;
    const int list = text[1].unicode() - 'A';
    if (list < 0 || list > 3) return std::nullopt;
    int entry = index;
    // With counts {5, 3, 0, 0}, the text "[B] ..." at index 6 gives 6 - 5 = 1, the second service
    // of list 1. An index that does not fit the named list gives no result.
    for (int k = 0; k < list; ++k) entry -= counts[k];
    if (entry < 0 || entry >= counts[list]) return std::nullopt;
    return ServiceRef{list, entry};
}

bool IsAc3OnlyService(const StreamServiceEntry& service) {
    if (service.audioCount == 0) return false;
    for (int k = 0; k < service.audioCount && k < StreamServiceEntry::kMaxAudios; ++k)
        if (std::strncmp(service.audios[k].type, "ac3", sizeof service.audios[k].type) != 0) return false;
    return true;
}

QString NoSignalQuestion(const CardStreamRecord& r, int type, int input) {
    QString text = QStringLiteral("Kein Eingangssignal!\n\n");
    bool used = false;
    // The three-bit input field counts from 1, hence input + 1; an output with 0 there matches no
    // input.
    for (int o = 0; o < OutputCount(type); ++o)
        used = used || ((r.U32(TcSettings(o) + TcOutputSettingsEntry::kDecoderFlags) >> kDecInputSelectShift) & 7) ==
                           static_cast<uint32_t>(input + 1);
    if (used) text += sys::QFormatC("Achtung, selektierte Services vom Eingang %X werden gelöscht!\n\n", input + 10);
    return text + QStringLiteral("Funktion weiter ausführen?");
}

int AutoCamSlot(int serviceInput, int otherSlot) {
    // 3 - slot swaps 1 and 2. A service of input 2 gets slot 2, or slot 1 when the other output
    // holds 2.
    const int wanted = serviceInput == 2 ? 2 : 1;
    return otherSlot == wanted ? 3 - wanted : wanted;
}

int CorrectedCamSlot(int changedSlot, int changedInput, int otherSlot, int otherInput) {
    // Slot 0 uses no module and cannot conflict. Outputs both on slot 1 with inputs 1 and 2 move
    // the changed one to 3 - 1 = 2.
    if (changedSlot == 0 || changedSlot != otherSlot || changedInput == otherInput) return changedSlot;
    return 3 - changedSlot;
}

QString DecoderErrorText(uint32_t flags) {
    static const char* const kLines[16] = {
        "- Fehler bei der Decoderinitialisierung\n", "- Kein Stream\n", "- Service nicht vorhanden\n",
        "- Service läuft nicht\n", "- Keine Audiodaten\n", "- Keine Videodaten\n", "- Video ist verschlüsselt\n",
        "- Audio ist verschlüsselt\n", "- Keine Daten für 2. Audio\n", "- 2. Audio ist verschlüsselt\n",
        "- Teletext ist verschlüsselt\n", "- Keine Teletextdaten\n", "- Fehler im Demuxer\n",
        "- Fehler beim Video-Decoding\n", "- Fehler beim Audio-Decoding\n", "- Fehler beim Audio(B)-Decoding\n"};
    if (flags == 0) return QStringLiteral("ok");
    QString text;
    // Bit n selects line n: flags 0x05 give the first and third lines. The final line break is cut
    // off afterwards.
    for (int bit = 0; bit < 16; ++bit)
        if (flags & (1u << bit)) text += QString::fromUtf8(kLines[bit]);
    if (text.endsWith(QLatin1Char('\n'))) text.chop(1);
    return text;
}

QString DecoderErrorTitle(int type, int output) {
    return QStringLiteral("Fehlerinformation - Ausgang ") + OutputName(type, output);
}

}  // namespace tc
