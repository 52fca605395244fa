#pragma once
// The satellite database files: one "<satellite>.sat" per satellite in the
// folder Satelliten of the program directory (NK_Import/Satelliten while the
// imported database is in use). A file holds the analogue programs and the
// DVB-S and DVB-S2 transponders of one satellite as "#"-separated lines.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace ui { class Window; }
class QIODevice;

inline constexpr int kMaxSatAnalogPrograms = 120;
inline constexpr int kMaxSatTransponders = 150;   // DVB-S and DVB-S2 together
inline constexpr int kMaxSatelliteNameChars = 15;

// One analogue program; an empty name ends the table. The single characters
// hold exactly the letters of the file.
struct SatAnalogRecord {
    char name[21];
    char band;          // 'h', 'v', 'H', 'V'
    char frequency[6];  // MHz, five bytes in the file
    char sound1[6];     // "7,020"
    char sound2[6];
    char mode;          // 'A', 'S', 'M', '2'
    char bandwidth;     // 'P', '2', '5'
    char deemphasis;    // 'P', '5', 'J'
};

// One DVB-S or DVB-S2 transponder; an empty package name ends the table.
struct SatDigitalRecord {
    char package[21];
    char programs[9][21];
    char band;
    char frequency[6];
    char symbolRate[6];  // kS/s, five bytes in the file
    char fec[5];         // "auto", "1/2", "2/3", "3/4", "5/6", "7/8"
    char tsId[6];
    char onId[6];
    char standard;       // '0' DVB-S, '2' DVB-S2
};

enum : int { kSatRead = 0, kSatWrite = 1 };

// Reads the file into the two tables (120 and 150 entries) or writes them
// into it. Failures are shown in boxes owned by owner; a failed read leaves
// the tables as far as it had filled them, a failed write the old file.
// True when the whole file was read or written.
bool TransferSatelliteFile(ui::Window* owner, int direction, const QString& path, SatAnalogRecord* analog,
                           SatDigitalRecord* digital);

// The folder of the satellite databases, local or imported.
QString SatelliteFolder(bool imported);
// The satellites whose databases lie in the folder: every "*.sat" file with
// a name of 4 to 19 characters gives its name up to the first ".", when that
// has 2 to 15 characters. Sorted without regard to case, since the folder
// itself lists in no defined order.
QStringList SatelliteDatabaseNames(const QString& folder);
// The database file of a satellite, found without regard to case; empty when
// the name is not a plain file name (a name never leads out of its folder).
QString SatelliteFilePath(const QString& satelliteName, bool imported);

// Reads one line of at most size - 1 bytes with its line end and drops up to
// two trailing control characters (CR LF). Returns 0 when a line was read,
// 2 at the end of the file.
int ReadTextLine(char* buffer, int size, QIODevice& file);
