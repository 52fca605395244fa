#include "model/CardTypeSettings.h"

#include "model/CardTypeTable.h"
#include "model/PcSettings.h"
#include "model/SectionFile.h"
#include "model/StartupSettingsFile.h"
#include "model/typerules/Store.h"

#include <QFile>

uint8_t g_extendedFunctions = 0;
int g_eightSlotExtendedTypes = 0;
QString g_projectDir;

namespace {

StartupSettingsFile g_cardSettingsFile("Karten.cfg");
const char kFallbackSettingsFile[] = "korva.ini";

// korva.ini stands in only for a Karten.cfg that does not exist: one that
// could not be read is not replaced by another file's settings.
bool OpenCardSettings(SectionFile& f) {
    switch (g_cardSettingsFile.Read(f)) {
    case RewriteRead::Read: return true;
    case RewriteRead::Kept: return false;
    case RewriteRead::Missing: break;
    }
    return f.Open(SettingsFilePath(kFallbackSettingsFile));
}

// Entries of {code, variant, CR, LF} up to the 0xFF end mark.
void ReadEnabledTypes(SectionFile& f) {
    while (!f.AtEnd()) {
        uint8_t entry[4] = {};
        if (f.Read(entry, sizeof entry) < 2 || entry[0] == 0xFF || entry[1] == 0xFF) break;
        SetCardTypeEnabled(entry[0], entry[1], true);
    }
}

// The folder is stored one byte per character up to its CR.
QString ReadProjectFolder(SectionFile& f) {
    QByteArray bytes;
    for (int c = f.GetByte(); c >= 0 && c != '\r'; c = f.GetByte()) {
        if (bytes.size() < kMaxPathChars) bytes.append(char(c));
    }
    return QString::fromLatin1(bytes);
}

// Without a list every type is offered but the two oldest ones.
void EnableAllButOldestTypes() {
    for (CardTypeRow& row : g_cardTypeTable) {
        if (!cardtypes::store::kNotOfferedByDefault.Has(row.code)) row.enabled = 1;
    }
}

}  // namespace

void ReadCardSettings() {
    if (QFile(SettingsFilePath(QStringLiteral("W8_vx12.dat"))).open(QIODevice::ReadOnly))
        g_eightSlotExtendedTypes = 1;

    SectionFile f;
    const bool open = OpenCardSettings(f);
    if (open && FindSection(f, "[Kartentypen]", 0, 1))
        ReadEnabledTypes(f);
    else
        EnableAllButOldestTypes();
    if (!open) return;
    f.Seek(0);
    if (FindSection(f, "[Kartensetup]", 0, 1)) {
        const int option = f.GetByte();
        if (option >= 0) g_extendedFunctions = uint8_t(option);
    }
    f.Seek(0);
    if (FindSection(f, "[Projektverzeichnis]", 0, 1)) g_projectDir = ReadProjectFolder(f);
}

void WriteCardSettings() {
    QByteArray bytes("[Kartentypen]\r\n");
    for (const CardTypeRow& row : g_cardTypeTable) {
        if (!row.enabled) continue;
        bytes.append(char(row.code));
        bytes.append(char(row.variant));
        bytes.append("\r\n");
    }
    bytes.append("\xFF\xFF\r\n[Kartensetup]\r\n");
    bytes.append(char(g_extendedFunctions));
    bytes.append("\r\n[Projektverzeichnis]\r\n");
    bytes.append(g_projectDir.left(kMaxPathChars).toLatin1());
    bytes.append("\r\n");
    // Every write carries a choice of the user's: the types offered, the
    // functions or the project folder.
    g_cardSettingsFile.Write(bytes);
}
