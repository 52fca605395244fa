/*
 * Works on plain row vectors and keeps channel numbers apart from services. Taking over and
 * deleting a service copy the number column into a list, adjust that list and the rows separately,
 * and write the numbers back by position. A run is a stretch in which each number is its
 * predecessor plus one, and a change of numbers stops at the first gap. The pool functions instead
 * match, merge and sort services by name and ids, comparing cell texts, so both sides must use the
 * same id format.
 */
#include "network/LcnRows.h"

#include <algorithm>

#include "model/TypedIds.h"

namespace {

// Row limits for TakeOverRefusal: 1000 applies to generation 3, 200 to generation 2; other
// generations have none.
constexpr int kMaxLcnRowsNk4 = 1000;
constexpr int kMaxLcnRowsNk3 = 200;

bool InRange(const std::vector<LcnGridRow>& rows, int i) { return i >= 0 && i < int(rows.size()); }

// Moves the services (all but the number) of one row into another.
void TakeService(LcnGridRow& to, const LcnGridRow& from) {
    // Saved first, because the assignment below overwrites the whole row including its number.
    const QString lcn = to.lcn;
    to = from;
    to.lcn = lcn;
}

// Needs k of at least 1, as it looks at the entry before.
bool FollowsOn(const std::vector<QString>& lcns, size_t k) { return LcnNumber(lcns[k]) == LcnNumber(lcns[k - 1]) + 1; }

}  // namespace

int LcnNumber(const QString& cell) {
    bool ok = false;
    const int n = cell.trimmed().toInt(&ok);
    return ok ? n : 0;
}

// Inserting at row 1 of 1, 2, 3, 7 gives 1, 2, 3, 4, 7: the run takes in a 4 and the 7 stays with
// its service.
int TakeOverService(std::vector<LcnGridRow>& table, int at, const LcnGridRow& service) {
    const int count = int(table.size());
    at = std::clamp(at, 0, count);
    std::vector<QString> lcns;
    for (const LcnGridRow& r : table) lcns.push_back(r.lcn);
    // The spare entry gives the number list the length the table has after the insertion.
    lcns.emplace_back();

    LcnGridRow added = service;
    table.insert(table.begin() + at, added);
    if (at == count) {
        lcns[size_t(at)] = QString::number(at == 0 ? 1 : LcnNumber(lcns[size_t(at) - 1]) + 1);
    } else {
        // The new service keeps the number of its row; the run below grows by one.
        for (size_t k = size_t(at) + 1; k < lcns.size(); ++k) {
            // No gap was found up to the spare entry, so the run reaches the end: 1, 2, 3 gets a
            // 4.
            if (k + 1 == lcns.size()) {
                lcns[k] = QString::number(LcnNumber(lcns[k - 1]) + 1);
                break;
            }
            if (FollowsOn(lcns, k)) continue;
            // The first gap takes the run's next number. Numbers behind it shift down one row
            // along with their services, which pushes the spare entry off the end.
            lcns.insert(lcns.begin() + long(k), QString::number(LcnNumber(lcns[k - 1]) + 1));
            lcns.pop_back();
            break;
        }
    }
    for (size_t k = 0; k < table.size(); ++k) table[k].lcn = lcns[k];
    return at;
}

// The old numbers are compared, since the table's own change during the loop. With 5, 6, 7, 10,
// setting row 1 to 20 gives 5, 20, 21, 10.
void EditLcnRun(std::vector<LcnGridRow>& table, int row, int n) {
    if (!InRange(table, row)) return;
    std::vector<QString> old;
    for (const LcnGridRow& r : table) old.push_back(r.lcn);
    table[size_t(row)].lcn = QString::number(n);
    for (size_t k = size_t(row) + 1; k < table.size() && FollowsOn(old, k); ++k)
        table[k].lcn = QString::number(n + int(k - size_t(row)));
}

// A mode other than IEC 62216-1 gets the NorDig limit, including an unusual digit taken from a
// file.
uint16_t HighestLcn(int mode) { return mode == kLcnIec62216 ? 1023 : 16383; }

int FirstRowBeyondMode(const std::vector<LcnGridRow>& table, int mode, const std::vector<LcnGridRow>& read,
                       int readMode) {
    for (size_t k = 0; k < table.size(); ++k) {
        if (LcnNumber(table[k].lcn) <= HighestLcn(mode)) continue;
        // The comparison covers the whole row, so an edited name or type also makes an
        // out-of-range row count.
        if (mode == readMode && std::find(read.begin(), read.end(), table[k]) != read.end()) continue;
        return int(k);
    }
    return -1;
}

// Deleting row 1 of 1, 2, 3, 7 drops the number 3, the last of the run, and leaves 1, 2, 7. With
// 1, 5, 6, deleting row 0 drops the 1 itself, because no run follows it.
void DeleteTableRow(std::vector<LcnGridRow>& table, int row) {
    if (!InRange(table, row)) return;
    std::vector<QString> lcns;
    for (const LcnGridRow& r : table) lcns.push_back(r.lcn);
    // The run is looked at from the row after the deleted one, against the
    // deleted row's own number: a first row not numbered 1, or a service
    // after a gap, keeps its number.
    size_t dropped = lcns.size() - 1;
    for (size_t k = size_t(row) + 1; k < lcns.size(); ++k) {
        if (!FollowsOn(lcns, k)) {
            dropped = k - 1;
            break;
        }
    }
    lcns.erase(lcns.begin() + long(dropped));
    table.erase(table.begin() + row);
    for (size_t k = 0; k < table.size(); ++k) table[k].lcn = lcns[k];
}

bool MoveTableRow(std::vector<LcnGridRow>& table, int row, int direction) {
    const int target = row + direction;
    if (!InRange(table, row) || !InRange(table, target) || row == target) return false;
    // A copy, because the next line overwrites this row before its service reaches the target.
    LcnGridRow a = table[size_t(row)];
    TakeService(table[size_t(row)], table[size_t(target)]);
    TakeService(table[size_t(target)], a);
    return true;
}

void SortPool(std::vector<LcnGridRow>& pool) {
    // The comparison is case-sensitive, so "Zebra" comes before "arte".
    std::stable_sort(pool.begin(), pool.end(),
                     [](const LcnGridRow& a, const LcnGridRow& b) { return a.name.compare(b.name) < 0; });
}

QString ToggledIdCell(const QString& cell, bool fromHex) {
    // Read as the C library's "%hx" or "%hd" would: the low 16 bits of the number.
    bool ok = false;
    const long long v = fromHex ? cell.trimmed().toLongLong(&ok, 16) : cell.trimmed().toLongLong(&ok, 10);
    // Decimal -1 becomes FFFF and hexadecimal 1F4 becomes 500; unreadable text becomes 0.
    const unsigned value = ok ? unsigned(v) & 0xFFFFu : 0u;
    return fromHex ? QString::number(value) : QString::asprintf("%.4X", value);
}

void ToggleIdFormat(std::vector<LcnGridRow>& rows, bool fromHex) {
    for (LcnGridRow& r : rows)
        for (QString* id : {&r.serviceId, &r.tsId, &r.onId}) *id = ToggledIdCell(*id, fromHex);
}

bool ValidIdText(const QString& text, bool hex) { return ReadTypedId(text, hex).value.has_value(); }

QString TakeOverRefusal(int generation, int tableRows) {
    // Only the exact limit stops here: a longer table read from its file goes
    // on, and the NIT programming refuses more than 200 rows.
    if (generation == 3 && tableRows == kMaxLcnRowsNk4) return QStringLiteral("Es können max. 1000 Programme definiert werden!");
    if (generation == 2 && tableRows == kMaxLcnRowsNk3) return QStringLiteral("Es können max. 200 Programme definiert werden!");
    return QString();
}

// Names are ignored, and the result is empty when no row matches.
std::vector<int> RowsWithService(const std::vector<LcnGridRow>& table, const LcnGridRow& service) {
    std::vector<int> out;
    for (size_t k = 0; k < table.size(); ++k)
        if (table[k].serviceId == service.serviceId && table[k].tsId == service.tsId && table[k].onId == service.onId)
            out.push_back(int(k));
    return out;
}

int MergeImportedRows(std::vector<LcnGridRow>& pool, const std::vector<LcnGridRow>& imported) {
    int duplicates = 0;
    for (const LcnGridRow& row : imported) {
        // The search also sees rows appended earlier in this loop, so a new service that occurs
        // twice in the import is added once and counted as one duplicate.
        auto same = std::find_if(pool.begin(), pool.end(), [&row](const LcnGridRow& p) {
            return p.name == row.name && p.serviceId == row.serviceId && p.tsId == row.tsId && p.onId == row.onId;
        });
        if (same != pool.end()) {
            same->type = row.type;
            ++duplicates;
        } else {
            LcnGridRow added = row;
            // Pool rows carry no channel number.
            added.lcn.clear();
            pool.push_back(added);
        }
    }
    SortPool(pool);
    return duplicates;
}
