#pragma once
// The editor of the transport-stream router cards, one component for both
// families: the router card (type 248, Karte_Router_Sheet) and the
// four-channel router cards (types 193 and 194, Karte_Quad_R_Sheet). It reads
// the card with its configuration tables, programs them with the card record
// after the drop-filter check, restarts the card and keeps the router card's
// online mode on from the first read or program until it closes.
#include <memory>
#include <vector>

#include "cards/common/CardEditorFrame.h"
#include "cards/routers/RouterPageFactories.h"

namespace routers {

enum class Family { Router, FourChannel };

// Frame ids of resource 230.
inline constexpr cards::FrameIds kRouterFrame{1208, 1209, 1207, 1210, 1310};
inline constexpr int IDD_ROUTER_SHEET = 230;

// The drop-filter check before a program or OK: the first RF output (0 for
// A, 1 for B) that is tested and has no drop filter among its four service
// filters, or -1. An output is tested while its manual TS-ID/ON-ID flag is 0
// and, on the router card, while it is switched on.
int OutputWithoutDropFilter(int unit, int slot, Family family);

// Whether the router card of the current slot takes its inputs A and B from
// a multi-standard front end (tuner code of input A with low nibble 5).
bool UsesMultiStandardInput();

// Whether the router card has its ASI output C: not while global processing
// (bit 0 of the option byte) uses ASI mode 1, which turns that port into
// input D. Output D: not while global processing carries the global stream.
bool HasOutputC(int unit, int slot);
bool HasOutputD(int unit, int slot);

class TsInputPage;
class RouterOutputPage;

class RouterSheet : public cards::CardSheetEditor {
public:
    explicit RouterSheet(Family family);

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnTimer(int timerId) override;

    // The button handlers the family changes.
    void ProgramCard();
    void RestartCard();

    Family GetFamily() const { return family_; }
    bool IsRouter() const { return family_ == Family::Router; }
    int InputPageIndex() const { return IsRouter() ? 1 : 0; }
    int OnlinePageIndex() const { return IsRouter() ? 4 : 3; }
    int OfflinePageIndex() const { return IsRouter() ? 5 : 4; }
    OnlineRoutingPage& OnlinePage() { return *online_; }
    // The input page the card's tuner asks for (the router card's
    // multi-standard front end has its own), and the output page.
    TsInputPage* InputPage() const;
    RouterOutputPage* OutputPage() const { return output_; }

    // The status labels and "Fehlerinfo" buttons of the input and output
    // pages from the slot's status (pages not built yet are left alone).
    void ShowInputStatus();
    void ShowOutputStatus();

    // Set by the hardware page when the user changed input A's tuner: the
    // next tick closes the editor so that it opens again with the pages that
    // fit the new tuner code.
    bool layoutChange = false;

protected:
    void AddPages() override;
    // Karte_Router_Sheet::ShowCardType and Karte_Quad_R_Sheet::ShowCardType:
    // the type label comes with the frame's refresh, which also shows the
    // input page again; then the status labels.
    void RefreshAll() override;
    void OnTick() override;
    bool StoreAll() override;
    int ReadFamily() override;
    void UpdateChannelNames() override;
    int ReadLevelsAndStatus() override;
    bool PassVersionGates(const CardRecord* scratch) override;
    int WriteFamily() override;
    int ReadStatusAfterProgram() override;

private:
    static cards::CycleSettings Cycles(Family family);
    int Percent(int router, int fourChannel) const { return IsRouter() ? router : fourChannel; }
    void SwitchOnlineModeOff();
    // Whether the input page in the sheet is not the one the tuner code of
    // input A asks for now (router card only).
    bool InputPageOutOfDate();
    // Ends the editor so that the dispatch opens it again on that page.
    void Reopen(int page);

    Family family_;
    std::vector<std::unique_ptr<cards::CardEditorPage>> pages_;
    std::unique_ptr<OnlineRoutingPage> online_;
    // The router card holds both of its input pages and adds one.
    std::unique_ptr<cards::CardEditorPage> otherInput_;
    TsInputPage* input_ = nullptr;
    TsInputPage* multiInput_ = nullptr;
    RouterOutputPage* output_ = nullptr;
};

class Karte_Router_Sheet : public RouterSheet {
public:
    static constexpr int kResource = IDD_ROUTER_SHEET;
    Karte_Router_Sheet() : RouterSheet(Family::Router) {}
};

class Karte_Quad_R_Sheet : public RouterSheet {
public:
    static constexpr int kResource = IDD_ROUTER_SHEET;
    Karte_Quad_R_Sheet() : RouterSheet(Family::FourChannel) {}
};

}  // namespace routers
