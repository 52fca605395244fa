#include "model/TvNorm.h"

#include "model/SectionFile.h"
#include "model/StartupSettingsFile.h"
#include "platform/sys/CodePage.h"
#include "platform/sys/Numbers.h"
#include "platform/sys/ProgramDir.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <optional>
#include <cstring>
#include <string>
#include <string_view>

char g_tvNormName[21] = "Norm B,G";
int g_tvChannelCount = kDefaultTvChannelCount;
int g_channelSpacing[3] = {70, 80, 3000};

namespace {

StartupSettingsFile g_tvNormFile("NORM_TV.CFG");

void CopyField(char (&dst)[6], const std::string& s) {
    std::memset(dst, 0, sizeof dst);
    std::memcpy(dst, s.data(), std::min(s.size(), sizeof dst - 1));
}

// A frequency text with a decimal comma in MHz, or nothing when it is no number.
std::optional<double> ParseMhz(const char* text) {
    std::string s(text);
    for (char& c : s)
        if (c == ',') c = '.';
    return sys::ParseDouble(s);
}

// The text in 0.1 MHz, formatted with "%4.0f"; the low nibbles of its first
// four characters become the BCD digits (a leading blank packs as 0).
void PackFrequency(const char* text, uint8_t (&bcd)[2]) {
    const std::string digits = sys::FormatC("%4.0f", ParseMhz(text).value_or(0.0) * 10.0);
    auto nibble = [&](size_t i) { return uint8_t(i < digits.size() ? digits[i] & 0x0F : 0); };
    bcd[0] = uint8_t(nibble(0) << 4 | nibble(1));
    bcd[1] = uint8_t(nibble(2) << 4 | nibble(3));
}

// Packs a number of 0.1 MHz units as four BCD digits, high pair first.
void PackTenths(int tenths, uint8_t (&bcd)[2]) {
    bcd[0] = uint8_t((tenths / 1000 % 10) << 4 | (tenths / 100 % 10));
    bcd[1] = uint8_t((tenths / 10 % 10) << 4 | (tenths % 10));
}

void SetRow(TvChannelRow& row, const std::string& label, int visionTenths, int centreTenths) {
    auto text = [](int tenths) { return std::to_string(tenths / 10) + ',' + std::to_string(tenths % 10); };
    CopyField(row.label, label);
    CopyField(row.label2, label);
    CopyField(row.visionText, text(visionTenths));
    CopyField(row.centreText, text(centreTenths));
    PackTenths(visionTenths, row.vision);
    PackTenths(centreTenths, row.centre);
}

// The raster of "Norm B,G": channels below 300 MHz are 7 MHz wide with the
// centre 2.3 MHz above the vision carrier, from 303,2 MHz on 8 MHz wide with
// the centre 2.8 MHz above it.
TvChannelTable MakeBuiltInRaster() {
    TvChannelTable t{};
    size_t row = 0;
    auto band = [&](const char* prefix, int first, int last, int vision, int step) {
        for (int ch = first; ch <= last; ++ch, vision += step)
            SetRow(t[row++], prefix + std::to_string(ch), vision, vision + (vision < 3000 ? 23 : 28));
    };
    band("K ", 2, 4, 482, 70);
    SetRow(t[row++], "D 73", 730, 730);
    SetRow(t[row++], "S 2", 1122, 1130);
    SetRow(t[row++], "S 3", 1192, 1210);
    band("S ", 4, 10, 1262, 70);
    band("K ", 5, 12, 1752, 70);
    band("S ", 11, 20, 2312, 70);
    band("S ", 21, 41, 3032, 80);
    band("K ", 21, 69, 4712, 80);
    TvChannelRow& frei = t[row];
    CopyField(frei.label, "frei");
    CopyField(frei.label2, "frei");
    CopyField(frei.visionText, "000,0");
    CopyField(frei.centreText, "000,0");
    return t;
}

// The norm name becomes a file name: only a plain name is used, anything
// else falls back to the default norm.
void KeepTvNormNamePlain() {
    const QString name = sys::FromCp1252(g_tvNormName, sizeof g_tvNormName);
    if (!sys::IsPlainFileName(name)) std::strcpy(g_tvNormName, kDefaultTvNorm);
}

// A plain decimal number: digits with at most one decimal comma (or point)
// and at least one digit; no sign, blank or exponent.
bool IsPlainDecimal(std::string_view s) {
    int digits = 0;
    int separators = 0;
    for (const char c : s) {
        if (c >= '0' && c <= '9') ++digits;
        else if ((c == ',' || c == '.') && ++separators == 1) continue;
        else return false;
    }
    return digits > 0;
}

// One spacing field in MHz as 0.1 MHz. A field that is no plain decimal
// number or exceeds what its width holds (maxTenths) keeps the value: the
// channel checks add these values to frequencies.
void ReadSpacingField(SectionFile& f, int maxLength, int maxTenths, int& value) {
    char field[6] = {};
    ReadTextField(maxLength, field, f);
    if (!IsPlainDecimal(field)) return;
    const auto mhz = ParseMhz(field);
    if (!mhz) return;
    const long tenths = std::lround(*mhz * 10.0);
    if (tenths <= maxTenths) value = int(tenths);
}

}  // namespace

TvChannelTable g_tvChannelTable = MakeBuiltInRaster();

void LoadBuiltInChannelRaster() { g_tvChannelTable = MakeBuiltInRaster(); }

int ReadTvNorm() {
    SectionFile f;
    if (g_tvNormFile.Read(f) != RewriteRead::Read) {
        std::strcpy(g_tvNormName, kDefaultTvNorm);
        return 0;
    }
    if (FindSection(f, "[TV_Norm]", 0, 1)) ReadTextField(int(sizeof g_tvNormName), g_tvNormName, f);
    return 1;
}

int WriteTvNorm() {
    if (!QFileInfo::exists(g_tvNormFile.Path())) return 0;
    QByteArray bytes("[TV_Norm]\r\n");
    bytes.append(g_tvNormName, qsizetype(strnlen(g_tvNormName, sizeof g_tvNormName - 1)));
    bytes.append("\r\n");
    // It is written when the user picks a raster: a choice.
    return g_tvNormFile.Write(bytes) ? 1 : 0;
}

int ReadChannelRaster() {
    KeepTvNormNamePlain();
    const QString name = sys::FromCp1252(g_tvNormName, sizeof g_tvNormName) + QStringLiteral(".tvn");
    SectionFile f;
    if (!f.Open(SettingsFilePath(name))) return 0;

    g_tvChannelTable = TvChannelTable{};
    if (FindSection(f, "[Channel-Spacing]", 0, 1)) {
        // Spacings of at most four characters (99,9 MHz), the boundary of five (999,9 MHz).
        ReadSpacingField(f, 5, 999, g_channelSpacing[0]);
        ReadSpacingField(f, 6, 9999, g_channelSpacing[2]);
        ReadSpacingField(f, 5, 999, g_channelSpacing[1]);
    }
    int rows = 0;
    if (FindSection(f, "[RF-Channels]", 0, 1)) {
        while (!f.AtEnd() && rows < kTvChannelRows) {
            TvChannelRow& row = g_tvChannelTable[size_t(rows++)];
            ReadTextField(6, row.label, f);
            ReadTextField(6, row.visionText, f);
            ReadTextField(6, row.label2, f);
            ReadTextField(6, row.centreText, f);
            f.GetByte();   // the LF of the line end
            PackFrequency(row.visionText, row.vision);
            PackFrequency(row.centreText, row.centre);
        }
    }
    // Without a channel row the raster would be empty with no valid count:
    // the built-in raster stands in.
    if (rows < 2) {
        LoadBuiltInChannelRaster();
        return 0;
    }
    return rows - 1;
}

void LoadTvNorm(int readPcNorm) {
    if (readPcNorm) ReadTvNorm();
    KeepTvNormNamePlain();
    if (std::strcmp(g_tvNormName, kDefaultTvNorm) == 0) {
        g_channelSpacing[0] = 70;
        g_channelSpacing[1] = 80;
        g_channelSpacing[2] = 3000;
    }
    const int n = ReadChannelRaster();
    g_tvChannelCount = n != 0 ? n : kDefaultTvChannelCount;
}

int ChannelSpacingAt(int frequency) {
    return frequency >= g_channelSpacing[2] ? g_channelSpacing[1] : g_channelSpacing[0];
}
