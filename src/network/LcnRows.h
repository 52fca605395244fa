#pragma once
// The rules of the LCN editor over its rows, without a grid: the project's
// table (services with their channel numbers) and the pool of known
// services. Indexes count data rows from 0; the grid shows data row i in
// grid row i + 2 and keeps one empty row after the last.
#include "network/LcnFiles.h"

#include <cstdint>
#include <optional>
#include <vector>

// The number of an LCN cell ("12"); 0 for an empty or unreadable cell.
int LcnNumber(const QString& cell);

// Takes a service into the table at data row `at` (the row count appends).
// The service that stood there moves down with the rest and the numbers stay
// in place: an appended service gets 1 in an empty table, else its
// predecessor's number + 1; an inserted one takes the number of the row it
// went into, and the run of consecutive numbers below it grows by one, so
// rows after the next gap keep theirs. Returns the row of the new service.
int TakeOverService(std::vector<LcnGridRow>& table, int at, const LcnGridRow& service);

// Renumbers the run of consecutive numbers that starts at row i from n on.
void EditLcnRun(std::vector<LcnGridRow>& table, int row, int n);

// The highest number the mode's descriptor carries: 16383 for NorDig (14
// bits), 1023 for IEC 62216-1 (10 bits).
uint16_t HighestLcn(int mode);

// The first data row of the table whose number the mode cannot carry, or -1.
// A row that stands as it was read (same service, same number) while the
// mode is still the one it was read under is not counted: the user has not
// changed it.
int FirstRowBeyondMode(const std::vector<LcnGridRow>& table, int mode, const std::vector<LcnGridRow>& read,
                       int readMode);

// Deletes data row d. The run of consecutive numbers that held the service
// closes up by one; numbers after the next gap stay with their services.
void DeleteTableRow(std::vector<LcnGridRow>& table, int row);

// Swaps the services of data rows r and r + direction (the numbers stay);
// false, changing nothing, when either is no data row.
bool MoveTableRow(std::vector<LcnGridRow>& table, int row, int direction);

// LCN_Dlg::SortSelection: orders the pool by name (string comparison); equal
// names keep their order.
void SortPool(std::vector<LcnGridRow>& pool);

// An id cell read in the shown format and written in the other one
// (hexadecimal "%.4X" or unsigned decimal).
QString ToggledIdCell(const QString& cell, bool fromHex);
// Rewrites the id cells of every row for the other format.
void ToggleIdFormat(std::vector<LcnGridRow>& rows, bool fromHex);

// Whether a typed id is a 16-bit number in the shown format (the id reader
// takes it).
bool ValidIdText(const QString& text, bool hex);

// The refusal of one more service by the bus controller's generation, for a
// table of that many data rows; empty when it may be taken.
QString TakeOverRefusal(int generation, int tableRows);

// The rows of the table that carry the same service (service id, TS-ID and ON-ID).
std::vector<int> RowsWithService(const std::vector<LcnGridRow>& table, const LcnGridRow& service);

// Merges imported rows into the pool: a row with the same name and ids only
// takes the imported type (a duplicate), any other is appended; the pool is
// sorted by name afterwards. Returns the number of duplicates.
int MergeImportedRows(std::vector<LcnGridRow>& pool, const std::vector<LcnGridRow>& imported);
