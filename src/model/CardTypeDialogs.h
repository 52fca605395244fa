#pragma once
// The dialogs with which the user chooses the card types that the planning
// window offers (current types and the archive of older ones) and switches
// the extended functions. Each check box is bound to one card type.
#include "platform/ui/Dialog.h"

#include <cstdint>
#include <iterator>
#include <span>

enum : int {
    IDD_KARTENAUSWAHL = 186,
    IDD_KARTENFUNKTIONEN = 215,
    IDD_KARTENARCHIV = 278,

    IDC_ERWEITERTE_FUNKTIONEN = 1397,   // "Erweiterte &Funktionen" in the card-type dialog
    IDC_KARTENARCHIV = 1398,            // "&Kartenarchiv" in the card-type dialog

    IDC_OP_ID_PROCESSING = 1657,
    IDC_ALTERNATIVE_AUSGANGSPARAMETER = 1658,
    IDC_ADAPTIVE_SYMBOLRATEN = 1659,
    IDC_NETZSEGMENTE = 1660,
};

// One check box bound to one card type.
struct CardTypeCheck {
    int control;
    uint8_t code;
    uint8_t variant;
};

// The current card types of the card-type dialog.
inline constexpr CardTypeCheck kCardTypeChecks[] = {
    {1391, 1, 0}, {1408, 77, 0}, {1409, 82, 0}, {1410, 83, 0},
    {1418, 84, 0}, {1423, 86, 0}, {1426, 88, 0}, {1432, 91, 0},
    {1435, 92, 0}, {1436, 103, 0}, {1437, 109, 0}, {1438, 110, 0},
    {1440, 111, 0}, {1441, 113, 0}, {1442, 120, 0}, {1444, 122, 0},
    {1445, 123, 0}, {1446, 128, 0}, {1448, 129, 0}, {1449, 130, 0},
    {1450, 131, 0}, {1451, 132, 0}, {1452, 144, 0}, {1454, 145, 0},
    {1455, 147, 0}, {1456, 148, 0}, {1457, 149, 0}, {1458, 150, 0},
    {1459, 151, 0}, {1460, 152, 0}, {1461, 153, 0}, {1462, 154, 0},
    {1463, 155, 0}, {1464, 156, 0}, {1465, 160, 0}, {1466, 161, 0},
    {1467, 162, 0}, {1468, 192, 0}, {1469, 193, 0}, {1470, 194, 0},
    {1471, 195, 0}, {1472, 196, 0}, {1473, 198, 0}, {1474, 199, 0},
    {1475, 200, 0}, {1476, 201, 0}, {1477, 202, 0}, {1478, 203, 0},
    {1479, 204, 0}, {1480, 205, 0}, {1509, 206, 0}, {1482, 209, 0},
    {1483, 210, 0}, {1484, 211, 0}, {1485, 212, 0}, {1486, 213, 0},
    {1487, 214, 0}, {1488, 215, 0}, {1489, 216, 0}, {1490, 217, 0},
    {1491, 218, 0}, {1492, 220, 0}, {1493, 221, 0}, {1494, 222, 0},
    {1495, 223, 0}, {1496, 224, 0}, {1497, 225, 0}, {1498, 226, 0},
    {1499, 227, 0}, {1500, 228, 0}, {1501, 229, 0}, {1502, 230, 0},
    {1503, 231, 0}, {1504, 242, 0}, {1505, 245, 0}, {1506, 246, 0},
    {1507, 248, 0}, {1508, 249, 0}, {1481, 250, 0}, {1510, 251, 0},
    {1511, 252, 0},
};
static_assert(std::size(kCardTypeChecks) == 81);
// Code 206 is bound but its box stays hidden.
inline constexpr int IDC_KARTENTYP_206 = 1509;

// The older card types of the card archive.
inline constexpr CardTypeCheck kArchiveCardTypeChecks[] = {
    {1520, 66, 0}, {1521, 67, '6'}, {1522, 67, '8'}, {1523, 68, 0},
    {1524, 69, 0}, {1525, 74, 0}, {1526, 75, '2'}, {1527, 75, '8'},
    {1528, 76, 0}, {1529, 80, 0}, {1530, 81, 0}, {1531, 85, 0},
    {1532, 87, 0}, {1533, 96, 0}, {1534, 97, 0}, {1535, 98, 0},
    {1536, 102, 0}, {1537, 104, 0}, {1538, 105, 0}, {1539, 106, 0},
    {1540, 107, 0}, {1541, 108, 0}, {1542, 112, 0}, {1543, 114, 0},
    {1544, 115, 0}, {1545, 116, 0}, {1546, 117, 0}, {1547, 118, 0},
    {1548, 121, 0}, {1549, 124, 0}, {1550, 146, 0}, {1551, 208, 0},
    {1552, 219, 0}, {1553, 244, 0}, {1554, 247, 0},
};
static_assert(std::size(kArchiveCardTypeChecks) == 35);

// Ticks the box when a row of that code and variant is enabled, and disables
// it when a card of that type is planned in the project (its type must stay
// offered).
void ShowCardTypeCheck(ui::Dialog& dialog, int control, int code, int variant);
// Enables or disables the rows of that code and variant as the box is ticked.
void StoreCardTypeCheck(ui::Dialog& dialog, int control, int code, int variant);

// A dialog whose check boxes each offer one card type: the boxes show the
// table's flags when it opens, OK stores them back.
class CardTypeCheckDialog : public ui::Dialog {
public:
    bool OnInitDialog() override;
    void OnOK() override;

protected:
    CardTypeCheckDialog(int resourceId, std::span<const CardTypeCheck> checks, ui::Window* parent);
    void StoreChecks();

private:
    std::span<const CardTypeCheck> checks_;
};

// "Angezeigte Einsteckkarten in der Auswahlbox Kartentyp"; OK also writes the
// card-type settings file.
class KartenauswahlDlg : public CardTypeCheckDialog {
public:
    explicit KartenauswahlDlg(ui::Window* parent = nullptr);
    void OnOK() override;

private:
    void OnKartenarchiv();
    void OnErweiterteFunktionen();
};

// "Kartenarchiv": the older card types; OK stores the boxes only.
class KartenArchivauswahlDlg : public CardTypeCheckDialog {
public:
    explicit KartenArchivauswahlDlg(ui::Window* parent = nullptr);
};

// "Erweiterte Funktionen": the four option bits of the card-type settings.
class KartenfunktionenDlg : public ui::Dialog {
public:
    explicit KartenfunktionenDlg(ui::Window* parent = nullptr);
    bool OnInitDialog() override;
    void OnOK() override;
};
