#pragma once
// The page painter on a printer (a print queue or Qt's PDF output). The
// document starts with its first page, so a job that prints nothing sends
// nothing; a document or page that cannot start shows
// "Der Druckauftrag konnte nicht ausgeführt werden!" once and ends the job.
#include "shell/PagePainter.h"

#include <QFont>
#include <QPainter>

class QPrinter;
namespace ui {
class Window;
}

class PrinterPagePainter : public PagePainter {
public:
    // owner: the window of the error message.
    PrinterPagePainter(QPrinter& printer, ui::Window* owner);
    ~PrinterPagePainter() override;   // ends the document
    PrinterPagePainter(const PrinterPagePainter&) = delete;
    PrinterPagePainter& operator=(const PrinterPagePainter&) = delete;

    bool StartPage() override;
    void EndPage() override;
    bool Failed() const override { return failed_; }
    void SetFont(PrintFont font) override;
    void Text(int x, int y, TextAlign align, const QString& text) override;
    void Line(int x1, int y1, int x2, int y2) override;
    void Outline(int left, int top, int right, int bottom) override;

    // Ends the document; true when it was written (or nothing was printed).
    bool EndDocument();

private:
    QPointF Device(int x, int y) const;
    QFont MakeFont(PrintFont font) const;
    void Fail();

    QPrinter& printer_;
    ui::Window* owner_;
    QPainter painter_;
    double scale_ = 1.0;   // device pixels per 0.1 mm
    bool begun_ = false;
    bool failed_ = false;
    bool pageOpen_ = false;
    PrintFont font_ = PrintFont::Body;
};
