#pragma once
// A transmodulator card in unit 1, slot 1 of a clean store, with helpers to
// fill its decoder entries.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "bus/XmlSection.h"
#include "model/Store.h"

namespace xmltest {

inline const std::string kProlog = "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>\n";

// The card records and the unit status of unit 1, slot 1 start empty.
inline void ClearCard() {
    Card(0, 0).Clear();
    CardStream(0, 0).Clear();
    g_unitStatus[0].Clear();
}

class XmlCardTest : public ::testing::Test {
protected:
    explicit XmlCardTest(uint8_t type = 198) { UseType(type); }
    ~XmlCardTest() override { ClearCard(); }

    void UseType(uint8_t type) {
        ClearCard();
        card().SetU8(CardRecord::kCardType, type);
    }
    static CardRecord& card() { return Card(0, 0); }
    static CardStreamRecord& stream() { return CardStream(0, 0); }

    // Fields of the decoder entry of output n.
    static size_t Dec(int n, size_t field) { return TcSettings(n) + field; }
    static size_t Out(int n, size_t field) { return TcOutput(n) + field; }
    static void SetDecText(int n, TextField f, const char* s) { stream().SetAnsi(TcSettingsText(n, f), s); }
    static std::string DecText(int n, TextField f) { return std::string(stream().Ansi(TcSettingsText(n, f))); }
    static void SetDouble(size_t at, double v) { std::memcpy(stream().At(at), &v, sizeof v); }
    static double Double(size_t at) {
        double v = 0;
        std::memcpy(&v, stream().At(at), sizeof v);
        return v;
    }
};

}  // namespace xmltest
