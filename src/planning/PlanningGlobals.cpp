/*
 * Gives the planning subsystem's shared state its start values, with both warnings on.
 */
#include "planning/PlanningGlobals.h"

int g_unitSlotCount = 8;
int g_progressFactor = 1;
int g_allCardTypesAllowed = 0;
int g_warnChannelConflicts = 1;
int g_warnDuplicatePrograms = 1;
int g_rereadCard = 0;
int g_reopenCardEditor = 0;
int g_cardEditorPage = 0;
int g_channelOverviewDirty = 0;
