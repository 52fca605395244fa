#pragma once
// The editors of the transport-stream router cards: Karte_Router_Sheet (type
// 248) and Karte_Quad_R_Sheet (the four-channel types 193 and 194).
// RegisterRouterEditors makes both known to the planning window.
void RegisterRouterEditors();
