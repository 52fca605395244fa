#pragma once
// Ids of the dialog resources and their controls, used by the resource
// tables and by the dialog code alike.

// The one-line text prompt.
inline constexpr int IDD_TEXTEINGABE = 136;
inline constexpr int IDC_TEXTEINGABE_PROMPT = 1101;
inline constexpr int IDC_TEXTEINGABE_INPUT = 1102;
