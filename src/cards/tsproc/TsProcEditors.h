#pragma once
// The editors of the cards with transport-stream processing. The library's
// one registration function calls one registration per card family, each
// defined beside its editors.
void RegisterTsProcEditors();

// The twin QAM cards with barker channel (types 117, 118, 244, 247).
void RegisterTwinQamEditors();
// The transmodulators to PAL (types 198-206).
void RegisterTransmodulatorEditors();
