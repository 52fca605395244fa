#pragma once
// The channel overview: a small window beside the planning window that lists
// what the head end puts on its outputs, either per output channel
// ("Kanalbelegung") or as every output frequency in ascending order
// ("Frequenzübersicht", FM programs too close to their neighbour in red).
// It reads the store and writes nothing but its own placement.
#include "planning/PlanningGlobals.h"   // g_channelOverviewDirty: the next tick rebuilds and checks the FM raster
#include "platform/ui/Dialog.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

class QPainter;
class QScrollBar;
class QWidget;

// Warn about FM programs too close together; the user may switch it off for the run.
extern int g_warnFmRaster;

class W_KanalProgTabDlg : public ui::Dialog {
public:
    static constexpr int kMaxChannelEntries = 120;
    static constexpr int kMaxFrequencyEntries = 400;
    static constexpr double kFmMinimumSpacing = 0.299;   // MHz

    enum ChannelFlag : uint8_t {
        ChDigital = 0x01,
        ChChannelB = 0x02,
        ChOutput3 = 0x04,
        ChOutput4 = 0x08,
        ChProgramStream = 0x10,
        ChContent = 0x20,
    };
    struct ChannelEntry {
        QString programName;
        QString streamName;
        uint8_t unit = 0, slot = 0;
        QString label;   // output-channel label, "frei" when none
        uint8_t flags = 0;
        double frequency = 0;   // MHz
    };

    enum FrequencyFlag : uint8_t { FqDigital = 0x01, FqFm = 0x02 };
    struct FrequencyEntry {
        QString programName;
        QString frequencyText;   // "474,0" or, for FM, "105.50"
        uint8_t flags = 0;
        double value = 0;        // the text read as a number (whole MHz for the comma texts)
        uint8_t unit = 0, slot = 0;
    };

    explicit W_KanalProgTabDlg(ui::Window* owner = nullptr);

    // Creates and shows the window.
    bool CreateModeless();
    // Keeps the program directory as 8-bit text.
    void SetProgramDirectory(const QString& dir);
    const QByteArray& ProgramDirectory() const { return m_programDir; }

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnTimer(int timerId) override;

    // Mouse and scroll-bar input.
    void OnLButtonDblClk();
    void OnMouseWheel(int delta);
    enum class Scroll { LineUp, LineDown, PageUp, PageDown, Thumb };
    void OnVScroll(Scroll how, int thumbPos = 0);

    // The lists, rebuilt from the store at every paint.
    void BuildChannelList();
    void BuildFrequencyList();
    void SortChannelList();
    void SortFrequencyList();
    void UpdateCaption();
    void Paint(QPainter& p, int height);

    int ChannelCount() const { return m_channelCount; }
    int FrequencyCount() const { return m_frequencyCount; }
    const ChannelEntry& Channel(int i) const { return m_channels[size_t(i)]; }
    const FrequencyEntry& Frequency(int i) const { return m_frequencies[size_t(i)]; }
    bool IsFrequencyView() const { return m_frequencyView != 0; }
    int ShownTop() const { return m_frequencyView ? m_frequencyTop : m_channelTop; }
    // True when FM entry i has a neighbour closer than the FM raster allows
    // (with network segments in use: only a neighbour on a common segment).
    bool IsCloseFmPair(int i) const;
    // The non-empty program names that a channel entry lists as its content.
    QStringList ContentNames(const ChannelEntry& e) const;
    QWidget* Canvas() const { return m_canvas; }
    // Repaints the lists from the store.
    void Invalidate();

private:
    // The label column's text: "---" for a free channel.
    static QString ShownLabel(const ChannelEntry& e);
    void AddChannelEntry(ChannelEntry e);
    void AddChannelEntries(int unit, int slot);
    // channel 0 and 1 are A and B, 2 and 3 the outputs 3 and 4.
    void AddFrequencyEntry(int unit, int slot, int channel, bool secondProgram);
    void AddFmPrograms(int unit, int slot);
    void AppendFrequency(FrequencyEntry e);
    void PaintFrequencyView(QPainter& p, int pitch, int height);
    void PaintChannelView(QPainter& p, int pitch, int height);
    void ApplyPlacement();
    void StorePlacement();
    void SetShownTop(int top);
    int LastShownEntry() const;

    ui::Window* m_owner = nullptr;
    int m_frequencyView = 0;
    int m_channelTop = 0, m_frequencyTop = 0;
    int m_channelCount = 0, m_frequencyCount = 0;
    std::array<ChannelEntry, kMaxChannelEntries> m_channels;
    std::array<FrequencyEntry, kMaxFrequencyEntries> m_frequencies;
    int m_previousRed = 0;
    QByteArray m_programDir;
    QWidget* m_canvas = nullptr;
    QScrollBar* m_scrollBar = nullptr;
};
