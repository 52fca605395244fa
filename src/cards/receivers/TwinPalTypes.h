#pragma once
// The twin DVB-to-PAL family (two channels, each decoding one programme to
// an analogue TV channel, an FM radio channel or, on four types, six ASI
// outputs): what sets the card types apart, and the checks and texts the
// editor shares with unit and system programming.
#include <QString>
#include <cstdint>

namespace ui { class ComboBox; class Window; }

namespace cards::twinpal {

enum class Input { AudioVideo, Asi, Satellite, Cable, Terrestrial };
enum class Output { Tv, Fm, AsiOutputs };

// One card type of the family; the page layouts read nothing else.
struct TypeInfo {
    int type;
    Input input;
    Output output;
    bool secondAudio;     // a second audio stream, "Tonnorm" and the sound-standard block
    bool channelFilter;   // the RF channel filter choice
    bool soundStandard;   // the sound-standard block (+1140) travels with codes 170/171
    int levelMax;         // the highest level code the "Audio-Hub" list keeps
};

// The row of a card type; null for types outside the family.
const TypeInfo* Find(int type);
inline bool IsFamily(int type) { return Find(type) != nullptr; }

// Cards whose takeover and CI checks ignore the software version.
bool IsLateSoftware(int type);

// The status texts of a channel's code: code "%.2X", short text, advice.
// Codes below 16 that no rule names leave short text and advice as they were.
void FormatTwinPalStatus(int code, int channel, QString& codeText, QString& advice, QString& shortText);

// Whether the card has a CI extension: 0 communication failure, 1 installed,
// 255 not installed (or software too old to say).
int QueryCiExtension(ui::Window* owner, int unit, int slot);

// Before programming: 0 to go on, 2 refused after its message. The planning
// window runs it for every card of the family through its takeover hook.
int CheckTsTakeoverSupport(ui::Window* owner, int unit, int slot);

// The video levels 80 % to 150 % of the A/V types; index = level - 80.
void FillVideoLevelCombo(ui::ComboBox& combo);

}  // namespace cards::twinpal
