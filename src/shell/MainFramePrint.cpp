// "&Drucken...": the report choice, the print dialog and the print job.
#include "model/Store.h"
#include "shell/CMainFrame.h"
#include "shell/DruckausgabeDlg.h"
#include "shell/PrintDialog.h"
#include "shell/PrinterPagePainter.h"
#include "shell/Reports.h"

bool CMainFrame::PrintAnalogChannelTable(PagePainter& p) { return ::PrintAnalogChannelTable(this, p); }
bool CMainFrame::PrintDigitalChannelTable(PagePainter& p) { return ::PrintDigitalChannelTable(this, p); }
bool CMainFrame::PrintRadioTable(PagePainter& p) { return ::PrintRadioTable(this, p); }
bool CMainFrame::PrintLcnTable(PagePainter& p) { return ::PrintLcnTable(this, p); }
bool CMainFrame::PrintCamServices(PagePainter& p) { return ::PrintCamServices(this, p); }
// The :: is vital here: the member takes the same arguments, so without it the call would recurse
// endlessly.
bool CMainFrame::PrintSystemConfiguration(PagePainter& p, int unit) { return ::PrintSystemConfiguration(p, unit); }

void CMainFrame::OnPrintReports() {
    DruckausgabeDlg dlg(this);
    dlg.m_printAnalog = 1;
    dlg.m_printDigital = 1;
    dlg.m_printRadio = 1;
    const int generation = g_busController.U8(BusControllerBlock::kControllerGeneration);
    // The flag is 1 only with a bus system and a controller generation of 2 or 3.
    dlg.m_lcnAvailable =
        g_project.I32(ProjectBlock::kHasBusSystem) != 0 && (generation == 2 || generation == 3) ? 1 : 0;
    if (dlg.DoModal() != ui::IDOK) return;
    // A first unit of 0 means no unit configurations; with no table chosen either, nothing is left
    // to print and the print dialog stays closed.
    if (!dlg.m_printAnalog && !dlg.m_printDigital && !dlg.m_printRadio && !dlg.m_printLcn && !dlg.m_printCam &&
        dlg.m_firstUnit == 0)
        return;
    if (!printDialog->DoModal()) return;

    {
        // The inner block destroys the painter before EndJob ends the job it was given.
        PrinterPagePainter painter(printDialog->StartJob(), this);
        PrintChosenReports(painter, dlg, printDialog->Copies(), printDialog->Collate());
    }
    printDialog->EndJob();
}

void CMainFrame::PrintChosenReports(PagePainter& p, const DruckausgabeDlg& choice, int copies, bool collate) {
    // With 3 copies of reports A and B, collating makes three passes (A B A B A B); otherwise one
    // pass repeats each report (A A A B B B).
    const int passes = collate ? copies : 1;
    const int repeat = collate ? 1 : copies;
    // Each report `repeat` times; the page a report leaves open is ended here.
    const auto run = [&](auto&& report) {
        // Failed is asked before each repetition, so after a failure no further report starts; one
        // that returns false gets no EndPage.
        for (int r = 0; r < repeat && !p.Failed(); ++r)
            if (report()) p.EndPage();
    };
    for (int pass = 0; pass < passes && !p.Failed(); ++pass) {
        if (choice.m_printAnalog) run([&] { return PrintAnalogChannelTable(p); });
        if (choice.m_printDigital) run([&] { return PrintDigitalChannelTable(p); });
        if (choice.m_printRadio) run([&] { return PrintRadioTable(p); });
        if (choice.m_printLcn) run([&] { return PrintLcnTable(p); });
        if (choice.m_printCam) run([&] { return PrintCamServices(p); });
        if (choice.m_firstUnit == 0) continue;
        // The counter is a member, so it holds the current unit while that unit's report runs; it
        // returns to 0 at the end.
        for (printedUnit = choice.m_firstUnit; printedUnit <= choice.m_lastUnit; ++printedUnit)
            run([&] { return PrintSystemConfiguration(p, printedUnit); });
    }
    printedUnit = 0;
}
