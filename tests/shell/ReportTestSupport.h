#pragma once
// A cleared store, a scripted desktop and a fixed report date for the tests
// of the printed reports, with helpers that fill cards.
#include "harness/ScriptedDesktop.h"
#include "harness/VirtualClock.h"
#include "model/Bcd.h"
#include "model/Store.h"
#include "shell/RecordingPainter.h"

#include <QDateTime>
#include <algorithm>
#include <gtest/gtest.h>
#include <string>

#include <ostream>

// Readable QStrings in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace test {

// The texts of a column (those drawn at x) from the top of the page down.
inline std::vector<QString> Column(const RecordingPainter& p, int x, int page = 0) {
    std::vector<const DrawnText*> found;
    for (const DrawnText& t : p.texts)
        if (t.page == page && t.x == x && t.y <= -400 && t.y > -2700) found.push_back(&t);
    std::stable_sort(found.begin(), found.end(), [](const DrawnText* a, const DrawnText* b) { return a->y > b->y; });
    std::vector<QString> out;
    for (const DrawnText* t : found) out.push_back(t->text);
    return out;
}
inline std::vector<QString> Q(std::initializer_list<const char*> texts) {
    std::vector<QString> out;
    for (const char* t : texts) out.push_back(QString::fromUtf8(t));
    return out;
}

class ReportTest : public ::testing::Test {
protected:
    ReportTest() { ResetProject(); }
    ~ReportTest() override {
        ResetProject();
        g_showIdsHex = 0;
    }

    // A card of this type with a name, output channel and output frequency
    // given as its four digits.
    static CardRecord& SetCard(int u, int s, int type, const char* name = "", const char* channel = "",
                               int frequencyDigits = 0) {
        CardRecord& c = Card(u, s);
        c.SetU8(CardRecord::kCardType, static_cast<uint8_t>(type));
        c.SetAnsi(CardRecord::kName, name);
        c.SetAnsi(CardRecord::kOutputChannel, channel);
        c.SetBcd(CardRecord::kOutputFrequency, IntToBcdWord(frequencyDigits));
        return c;
    }
    static void SetChannelB(CardRecord& c, const char* name, const char* channel, int frequencyDigits) {
        c.SetAnsi(CardRecord::kNameB, name);
        c.SetAnsi(CardRecord::kOutputChannelB, channel);
        c.SetBcd(CardRecord::kOutputFrequencyB, IntToBcdWord(frequencyDigits));
    }
    static void SetDeviceType(int u, int type) { g_units[u].header.SetU8(UnitHeader::kDeviceType, uint8_t(type)); }

    ScriptedDesktop desktop;
    FixedLocalTime date{QDateTime(QDate(2026, 3, 7), QTime(10, 0))};
    RecordingPainter painter;
};

}  // namespace test
