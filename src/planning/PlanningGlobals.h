#pragma once
// Process-wide state of the planning subsystem that other windows and the
// card editors read or set.

// Slots of the unit last identified and the progress units per slot: the
// bound and the step of every per-slot loop of unit and system transfers.
extern int g_unitSlotCount;
extern int g_progressFactor;
// The command-line switch /V: no card-type limits per base-unit kind.
extern int g_allCardTypesAllowed;
// Conflict and duplicate warnings; a No to their follow-up question switches
// them off for the rest of the run.
extern int g_warnChannelConflicts;
extern int g_warnDuplicatePrograms;
// Reopen protocol of the card editors.
extern int g_rereadCard;
extern int g_reopenCardEditor;
// The page a reopened editor shows first.
extern int g_cardEditorPage;
// The channel overview rebuilds itself on its next tick.
extern int g_channelOverviewDirty;
