/*
 * Defines the shared output tab index, which starts at 0.
 */
#include "cards/common/OutputTab.h"

int g_outputTab = 0;
