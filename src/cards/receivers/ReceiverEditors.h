#pragma once
// The receiver and transmodulator card editors: analogue receivers and radios,
// DVB-to-QAM transmodulators and the A/V encoder, DVB-to-PAL and FM receivers.
// RegisterReceiverEditors makes all of them known to the planning window.
void RegisterReceiverEditors();

// One registration per card family, each defined beside its editors.
void RegisterAnalogueReceiverEditors();
void RegisterQamTransmodulatorEditors();
void RegisterPalReceiverEditors();
// The twin DVB-to-PAL cards, the terrestrial twins and the four-channel FM converter.
void RegisterTwinConverterEditors();
