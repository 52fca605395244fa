#pragma once
// The rules of the transmodulators' program selection that need no window:
// the service entries of the choice lists, the AC-3-only test, the question
// before an input without signal is skipped, the CAM slot choices and the
// decoder's error information.
#include <QString>
#include <cstdint>
#include <optional>

#include "bus/XmlAnswer.h"
#include "model/StoreStreamRecord.h"

namespace tc {

// "[A] name", or "[A]# name" for a scrambled service; list 0..3 = A..D.
QString ServiceEntryText(int list, const StreamServiceEntry& service);
// The list (0..3) and its entry behind an index of a choice list that holds
// the lists one after the other: the entry's second character names the
// list, the counts of the lists before it are taken off the index.
struct ServiceRef {
    int list = 0;
    int entry = 0;
};
std::optional<ServiceRef> ServiceOfEntry(const QString& text, int index, const int (&counts)[4]);

// A service whose sound is AC-3 only: at least one audio entry, all of type
// "ac3". A service without audio is not one.
bool IsAc3OnlyService(const StreamServiceEntry& service);

// The question before input `input` (from 0) without signal is left out of
// the reading: the lost-services line shows when any output of the card
// takes that input.
QString NoSignalQuestion(const CardStreamRecord& r, int type, int input);

// CAM slot of an output whose service changed (1 slot A, 2 slot B): a
// service of input B takes B, any other A, unless the other output already
// uses that slot.
int AutoCamSlot(int serviceInput, int otherSlot);
// Two outputs on the same slot with services of different inputs cannot
// share it: the slot the changed output must take instead (its own when
// there is no conflict). Inputs count from 1, slots 0 off, 1 A, 2 B.
int CorrectedCamSlot(int changedSlot, int changedInput, int otherSlot, int otherInput);

// The decoder's error flags as lines ("ok" without any), and the title of
// their box.
QString DecoderErrorText(uint32_t flags);
QString DecoderErrorTitle(int type, int output);

}  // namespace tc
