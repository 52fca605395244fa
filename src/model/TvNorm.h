#pragma once
// The TV norm and its channel raster: NORM_TV.CFG names the norm, the file
// "<norm>.tvn" holds the raster from which every output-channel choice,
// channel label and output frequency of the program is taken.
#include <array>
#include <cstdint>

struct TvChannelRow {
    char label[6];         // label shown in choices ("K 2", "S 10", "D 73")
    char label2[6];        // second label (the digital choices show it)
    char visionText[6];    // vision-carrier frequency in MHz with a decimal comma ("48,2")
    char centreText[6];    // channel-centre frequency, same form
    uint8_t vision[2];     // vision carrier in 0.1 MHz as BCD, high pair first
    uint8_t centre[2];     // channel centre in 0.1 MHz as BCD, high pair first
};
static_assert(sizeof(TvChannelRow) == 28);

inline constexpr int kTvChannelRows = 121;
using TvChannelTable = std::array<TvChannelRow, kTvChannelRows>;

// The first g_tvChannelCount rows are channels, the row after them is "frei".
extern TvChannelTable g_tvChannelTable;
extern char g_tvNormName[21];
extern int g_tvChannelCount;
// Spacing below the boundary, spacing from the boundary on, boundary; 0.1 MHz.
extern int g_channelSpacing[3];

inline constexpr const char* kDefaultTvNorm = "Norm B,G";
inline constexpr int kDefaultTvChannelCount = 101;

// Fills the table with the built-in raster of "Norm B,G" (101 channels and "frei").
void LoadBuiltInChannelRaster();

// Reads the norm name from NORM_TV.CFG; 0 when the file is missing or could
// not be read (the name is then "Norm B,G"; an unreadable file is reported
// and not written in this run), else 1.
int ReadTvNorm();
// Rewrites NORM_TV.CFG with g_tvNormName when the file exists; returns 1
// when it was written.
int WriteTvNorm();
// Reads the ChannelRasterFile "<g_tvNormName>.tvn": the spacing values and
// the rows. Returns the number of channel rows, or 0 when the file is missing
// or holds no channel row (the table then keeps or gets the built-in raster).
int ReadChannelRaster();
// With readPcNorm, the PC's norm first; then the spacing defaults and the raster.
void LoadTvNorm(int readPcNorm);

// Width of the raster's channels at a frequency, both in 0.1 MHz.
int ChannelSpacingAt(int frequency);
