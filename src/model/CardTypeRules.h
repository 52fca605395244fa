#pragma once
// Every rule that the program decides by a card's type code, in one place.
//
// A card type is described by its row of the card-type table
// (model/CardTypeTable.cpp). Everything else the program does differently by
// type code is a named CodeSet or predicate in the headers below, one header
// per library that takes the decision, each in namespace cardtypes::<name>.
// No library compares a type code with a number of its own.
//
// To add a type code that behaves like an existing one (say 248):
//   1. add its row to the card-type table, its check box to the type-choice
//      dialog (model/CardTypeDialogs.h) and its editor to the dispatch table
//      (planning/CardEditorDispatch.cpp);
//   2. grep the existing code in src/model/typerules/ and add the new code
//      to every set that names it; sets are written as codes and ranges
//      {first, last}, so look at the ranges around it as well;
//   3. check the family predicates at the end of this file.
// What a type change keeps of a card's record (model/typerules/RecordParts.h)
// is included where the type changes (planning/CardEditorDispatch.cpp).
// The simulated head end (tests/sim) keeps its own lists on purpose: it is
// an independent model of the devices.
#include "model/typerules/Bus.h"
#include "model/typerules/Editors.h"
#include "model/typerules/Monitoring.h"
#include "model/typerules/Network.h"
#include "model/typerules/Receivers.h"
#include "model/typerules/Reports.h"
#include "model/typerules/Routers.h"
#include "model/typerules/Satellite.h"
#include "model/typerules/Store.h"
#include "model/typerules/SystemDialog.h"
#include "model/typerules/Transfers.h"
#include "model/typerules/TsProcessing.h"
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
