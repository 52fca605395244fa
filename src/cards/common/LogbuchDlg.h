#pragma once
// The logbook dialog of a transport-stream card: reads the event log of the
// card of g_currentUnit / g_currentSlot, lists it (the last entry first),
// saves it as a *.log file, prints it and clears it on the card.
#include <QDate>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "cards/common/Logbook.h"
#include "platform/ui/Dialog.h"

class PagePainter;
class QPrinter;

inline constexpr int IDD_LOGBUCH = 208;
inline constexpr int IDC_LOGBOOK_LIST = 1143;
inline constexpr int IDC_LOGBOOK_PRINT = 1612;
inline constexpr int IDC_LOGBOOK_SAVE = 1613;
inline constexpr int IDC_LOGBOOK_CLEAR = 1614;
inline constexpr int IDC_LOGBOOK_READ = 1615;
inline constexpr int IDC_LOGBOOK_PROGRESS = 1616;
// The "Logbuch" button of the card editors that open the dialog.
inline constexpr int IDC_CARD_LOGBOOK = 1311;

// Rows printed on one page of the logbook.
inline constexpr int kLogbookRowsPerPage = 45;

// Pages of a printed logbook: a full last page adds no empty one.
int LogbookPageCount(int entries);

// Prints the entries (in read order; printed the last first) as one
// document's pages for the card at unit / slot. false when a page could not start.
bool PrintLogbook(PagePainter& p, int unit, int slot, const std::vector<LogbookEntry>& entries, const QDate& today);

class LogbuchDlg : public ui::Dialog {
public:
    explicit LogbuchDlg(ui::Window* parent = nullptr);

    bool OnInitDialog() override;

    void OnRead();
    void OnClear();
    void OnPrint();
    void OnSave();

    // What the last read left in the buffer (read order).
    const std::vector<LogbookEntry>& Entries() const { return m_entries; }
    const QString& SavePath() const { return m_savePath; }

    // Starts one printed document on the printer; tests count documents here.
    using DocumentFactory = std::function<std::unique_ptr<PagePainter>(QPrinter&, ui::Window*)>;
    DocumentFactory newDocument;

private:
    int CardType() const;
    void FillList();

    std::vector<LogbookEntry> m_entries;
    QString m_savePath;
};

// Opens the logbook of the current card modally; the card editors' "Logbuch" buttons call this.
int OpenLogbook(ui::Window* owner);
