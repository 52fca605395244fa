#pragma once
// A page painter that records what a report draws, for tests that check
// texts and cells at their coordinates.
#include "shell/PagePainter.h"

#include <QString>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace test {

struct DrawnText {
    int page;   // counted from 0
    int x, y;
    TextAlign align;
    PrintFont font;
    QString text;
};

struct DrawnOutline {
    int page;
    int left, top, right, bottom;
};

struct DrawnLine {
    int page;
    int x1, y1, x2, y2;
};

class RecordingPainter : public PagePainter {
public:
    // The page with this number (from 0) cannot start.
    std::optional<int> failAtPage;

    bool StartPage() override {
        if (failed_) return false;
        if (failAtPage && *failAtPage == pages) {
            failed_ = true;
            return false;
        }
        ++pages;
        pageOpen = true;
        calls.push_back(QStringLiteral("StartPage"));
        return true;
    }
    void EndPage() override {
        pageOpen = false;
        ++endedPages;
        calls.push_back(QStringLiteral("EndPage"));
    }
    bool Failed() const override { return failed_; }
    void SetFont(PrintFont f) override { font = f; }
    void Text(int x, int y, TextAlign a, const QString& t) override {
        texts.push_back({pages - 1, x, y, a, font, t});
        calls.push_back(QStringLiteral("Text ") + t);
    }
    void Line(int x1, int y1, int x2, int y2) override { lines.push_back({pages - 1, x1, y1, x2, y2}); }
    void Outline(int l, int t, int r, int b) override { outlines.push_back({pages - 1, l, t, r, b}); }

    // The texts drawn at (x, y) on a page, in drawing order.
    std::vector<QString> At(int x, int y, int page = 0) const {
        std::vector<QString> out;
        for (const DrawnText& t : texts)
            if (t.page == page && t.x == x && t.y == y) out.push_back(t.text);
        return out;
    }
    // The one text at (x, y), or "<none>" / "<several>".
    QString TextAt(int x, int y, int page = 0) const {
        const std::vector<QString> found = At(x, y, page);
        if (found.empty()) return QStringLiteral("<none>");
        if (found.size() > 1) return QStringLiteral("<several>");
        return found.front();
    }
    const DrawnText* Find(const QString& text, int page = -1) const {
        for (const DrawnText& t : texts)
            if (t.text == text && (page < 0 || t.page == page)) return &t;
        return nullptr;
    }
    // The first text drawn so; one that was not drawn fails the test and
    // reads as a text on no page, so a check of its look fails instead of
    // crashing the run.
    const DrawnText& Drawn(const QString& text, int page = -1) const {
        if (const DrawnText* t = Find(text, page)) return *t;
        ADD_FAILURE() << "not drawn: \"" << text.toStdString() << '"';
        static const DrawnText kNotDrawn{-1, 0, 0, TextAlign::Left, PrintFont::Body, QString()};
        return kNotDrawn;
    }
    bool HasOutline(int l, int t, int r, int b, int page = 0) const {
        for (const DrawnOutline& o : outlines)
            if (o.page == page && o.left == l && o.top == t && o.right == r && o.bottom == b) return true;
        return false;
    }
    int TextsAtY(int y, int page = 0) const {
        int n = 0;
        for (const DrawnText& t : texts) n += t.page == page && t.y == y;
        return n;
    }

    int pages = 0;
    int endedPages = 0;
    bool pageOpen = false;
    PrintFont font = PrintFont::Body;
    std::vector<DrawnText> texts;
    std::vector<DrawnOutline> outlines;
    std::vector<DrawnLine> lines;
    std::vector<QString> calls;

private:
    bool failed_ = false;
};

}  // namespace test
