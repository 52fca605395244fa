#pragma once
// The output tab ("Ausgang A" = 0 .. "Ausgang D" = 3) that the per-output
// sub-sheets of the transport-stream card editors show; the editors set it
// to 0 when they open and keep it across their store routine.
extern int g_outputTab;
