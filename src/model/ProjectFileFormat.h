#pragma once
// Section tags and sizes of the project file, shared by its writer and
// reader, and the card sections kept as read until the bus code can build them.
#include <QByteArray>
#include <QString>
#include <algorithm>
#include <cstddef>
#include <cstdio>

#include "model/ProjectFile.h"
#include "model/StoreRecords.h"

class SectionFile;

namespace projectfile {

inline constexpr char kProjectTag[] = "[Projektdaten]";
inline constexpr char kBusControllerTag[] = "[Buscontroller]";
inline constexpr char kSatIfTag[] = "[Z711]";
inline constexpr char kSegmentNamesTag[] = "[Netzsegmentnamen]";
inline constexpr char kSegmentAssignmentTag[] = "[Netzsegmentzuordnung]";
inline constexpr char kHardwareTag[] = "[SW-Informationen]";
inline constexpr char kStoreInfoTag[] = "[Store information]";

// Suffixes of a card's tag "[u. Einheit / s. Karte<suffix>]".
inline constexpr char kCardSuffix[] = "";
inline constexpr char kRouterSuffix[] = "-R";
inline constexpr char kTableSuffix[] = "-R_Tab";
inline constexpr char kCamInfoSuffix[] = "-R_CAM_Info";
inline constexpr char kXmlSuffix[] = "-XML_Tab";

// The unit section carries the header and the first two bytes of the card in slot 1.
inline constexpr size_t kUnitSectionSize = 636;
inline constexpr size_t kCamInfoSize = 1408;
inline constexpr size_t kTableHeadSize = 4;
inline constexpr size_t kSegmentNameGap = 2;   // reserved bytes before each segment name

// Units and slots count from 1 in the tags.
inline QByteArray UnitTag(int unit) { return "[" + QByteArray::number(unit + 1) + ". Einheit]"; }
// Built in one piece: a save and a load ask for a few thousand of them.
inline QByteArray CardTag(int unit, int slot, const char* suffix) {
    char tag[64];
    const int n = std::snprintf(tag, sizeof tag, "[%d. Einheit / %d. Karte%s]", unit + 1, slot + 1, suffix);
    return QByteArray(tag, std::clamp(n, 0, int(sizeof tag) - 1));
}
inline QByteArray MultiswitchTag(int unit) {
    return "[" + QByteArray::number(unit + 1) + ". Einheit / Multischalterdaten]";
}

// The path with its last three characters (the extension) replaced.
inline QString WithExtension(const QString& path, const char* extension) {
    return path.chopped(std::min<qsizetype>(3, path.size())) + QLatin1String(extension);
}

// A configuration table's length from its head: 24 bits big-endian behind the kind byte.
inline size_t TableBodyLength(const uint8_t* head) {
    return (size_t(head[1]) << 16) | (size_t(head[2]) << 8) | size_t(head[3]);
}

// The section bytes of a card as they were read, for the writer while no
// codec builds them: the table block with its head, or the XML text. They
// belong to the file they came from and to the card type they were read for.
void ForgetKeptSections();
void KeepSection(CardSection section, int unit, int slot, int cardType, QByteArray bytes);
// The kept bytes for the card, or null when there are none for its current
// type or the project is no longer the one they were read from.
const QByteArray* KeptSection(CardSection section, int unit, int slot);
// The file the kept sections belong to, set by the reader; a save under
// another name takes them along.
void SetKeptSectionsOwner(const QString& path);
void MoveKeptSections(const QString& from, const QString& to);

// 1 when the tag was found; the position is then behind the tag's line.
int FindDataSection(SectionFile& file, const QByteArray& tag);

}  // namespace projectfile
