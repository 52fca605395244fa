#pragma once
// The rules that decide by a card's type code and cover whole families of
// codes, and the map to every list of codes in the program.
//
// Each rule is a CodeSet named after the decision it takes, kept beside the
// code that takes it; a rule that holds for all codes from or up to one code
// is a predicate here. A new type code that behaves like an existing one is
// added to the card-type table (model/CardTypeTable.cpp) and to every set
// that names the existing code (find them with `grep -rn "CodeSet" src` or
// in the files below) and is checked against the predicates here.
//
// Where the sets live, library by library:
//   model:            ChannelExports.cpp, StoreReset.cpp, OutputChannels.cpp
//   bus:              BusTransact.cpp, CardLevels.cpp, CardParameters.cpp,
//                     CardPayload.cpp, CardTables.cpp, ConfigTableFields.h
//   planning:         UnitReadProgramSupport.h (unit read and programming),
//                     SpareCardFamilies.h, CardEditorDispatch.cpp,
//                     CardEditorSupport.cpp, CardTypeChoice.cpp,
//                     LevelDialog.cpp, OutputChannelText.cpp, Pegel_Tilt.cpp,
//                     Pegelanpassung.cpp, SystemProgramming.cpp,
//                     TonNormConfig.cpp, UnitReadProgram.cpp,
//                     W_KanalProgTabDlgLists.cpp, W_SystemChannels.cpp,
//                     W_SystemChecks.cpp, W_SystemDevice.cpp,
//                     W_SystemLamps.cpp, W_SystemRows.cpp
//   shell:            ChannelTableReports.cpp, ListReports.cpp,
//                     SystemConfigurationReport.cpp
//   cards/common:     CardChoiceLists.cpp, CardConversions.cpp,
//                     CardStatus.cpp, SignalQuality.cpp
//   cards/receivers:  QamTwinTypes.h, CatOptionControls.cpp, DvbPalOptions.cpp
//   cards/routers:    MultiStandardInput.cpp
//   cards/tsproc:     TwinQamTypes.h
//   network:          NetworkSegments.cpp, RdsFields.cpp
//   monitoring:       BusControllerSettings.cpp
#include "model/CodeSet.h"

// The analogue card families have the codes below 96; the digital ones start there.
inline constexpr int kFirstDigitalCode = 96;
constexpr bool IsAnalogueFamily(int type) { return type < kFirstDigitalCode; }

// From 112 on every card family counts as a twin with a channel B.
inline constexpr int kFirstTwinFamilyCode = 112;
constexpr bool IsTwinFamily(int type) { return type >= kFirstTwinFamilyCode; }

// The highest code that can have an editor.
inline constexpr int kLastEditorCode = 252;
constexpr bool MayHaveEditor(int type) { return type >= 0 && type <= kLastEditorCode; }
