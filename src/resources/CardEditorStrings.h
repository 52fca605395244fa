#pragma once
// String-table entries of the card editors: titles, phase texts and the
// messages that several editors share.

inline constexpr int IDS_GATE_OUTPUT_OFF_220 = 61219;     // output switch-off needs card version 2.20
inline constexpr int IDS_CARD_NOT_ANSWERING = 61229;      // "Diese Karte ist nicht ansprechbar!"
inline constexpr int IDS_CARD_TYPE_MISMATCH = 61230;      // installed type differs from the planned one
inline constexpr int IDS_PHASE_RESTART = 61231;           // "Neustart der Karte!"
inline constexpr int IDS_PHASE_READING = 61232;           // "Kartendaten werden gelesen..."
inline constexpr int IDS_PHASE_WRITING = 61233;           // "Kartendaten werden geschrieben..."
inline constexpr int IDS_PHASE_STORING = 61234;           // "Kartendaten werden gespeichert!"
inline constexpr int IDS_SLOT_TITLE_SUFFIX = 61237;       // ". Einsteckkarte"
inline constexpr int IDS_CARD_NOT_PROGRAMMED = 61238;     // "Einsteckkarte nicht programmiert!"
inline constexpr int IDS_DETAIL_TITLE_PREFIX = 61239;     // "Detaileinstellungen der "
inline constexpr int IDS_SOUND_CARRIER_1_INVALID = 61240;
inline constexpr int IDS_SOUND_CARRIER_2_INVALID = 61241;
inline constexpr int IDS_WRONG_ENTRY = 61242;             // "Fehleingabe!"
inline constexpr int IDS_WRONG_ENTRY_A = 61243;           // "Fehleingabe Kanal A!"
inline constexpr int IDS_WRONG_ENTRY_B = 61244;           // "Fehleingabe Kanal B!"
