#pragma once
// The editors of the cards with transport-stream processing. The library's
// one registration function calls one registration per card family, each
// defined beside its editors.
void RegisterTsProcEditors();

// The twin QAM cards with barker channel (types 117, 118, 244, 247).
void RegisterTwinQamEditors();
// The transmodulators to PAL (types 198-206).
void RegisterTransmodulatorEditors();
// The service-filter cards (types 149-156, 192, 195, 196, 249-252).
void RegisterServFilterEditors();
