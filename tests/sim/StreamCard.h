#pragma once
// The simulated transport-stream cards: they take configuration tables in
// CRC-16 guarded blocks (bus command 4), keep the records of the tables
// written to them and answer read requests with the records they keep; they
// report a status table and answer card functions (bus command 0xE7) by
// sub-command, learning what a write function stores so that the matching
// read returns it.
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "sim/CarrierMeasurement.h"
#include "sim/HeadEnd.h"
#include "sim/SimClock.h"

namespace sim {

class StreamCard : public CardFamily {
public:
    // Answers for these card types of the head end from now on.
    static std::shared_ptr<StreamCard> Install(HeadEnd& headEnd, std::initializer_list<int> types);

    StreamCard();
    Reply Command(SimCard& card, const Request& rq) override;

    struct Record {
        uint8_t tag = 0;
        Bytes value;
    };

    struct CardState {
        std::vector<Record> records;        // kept, one per tag and index
        std::vector<Bytes> tables;          // complete tables written, with their head
        std::vector<Record> requests;       // read requests, oldest first
        Bytes status = Bytes(16, 0);        // value of the status record (tag 2)
        int crcErrors = 0;                  // blocks whose CRC did not match the card's
        int blocksReceived = 0;

        // Card functions: fixed answers by (sub-command, first data byte or -1),
        // and what write functions stored for their reads.
        std::map<std::pair<int, int>, Bytes> answers;
        std::map<std::pair<int, int>, Bytes> learned;
        // Card functions with these sub-commands fail with a status above
        // 0x80, which the program takes without a box.
        std::set<int> refused;
        // Card functions with these sub-commands answer "not ready" (0xFF).
        std::set<int> notReadyFunctions;

        // The logbook read page by page with card function 0x70: 8-byte
        // entries, oldest first (time value most significant byte first,
        // event code, three data bytes); busy answers to give before the
        // page at a position. A router card's logbook is its tag-3 record
        // instead.
        std::vector<Bytes> logbook;
        std::map<int, int> logbookBusy;
        int logbookClears = 0;
        uint8_t type = 0;

        // The QAM transmodulators' stream-id request (card function 0x42):
        // one scripted answer per request, the last one repeating; status
        // bit 0 IDs valid, bit 1 no input signal, bit 4 special software mode.
        struct StreamIds {
            uint16_t tsA = 0, onA = 0;
            uint8_t statusA = 0;
            uint16_t tsB = 0, onB = 0;
            uint8_t statusB = 0;
        };
        std::vector<StreamIds> streamIdScript;
        int streamIdRequests = 0;
        // The data of every NIT-settings request (sub-command 0x35; the
        // network-information read sends 0x80 first).
        std::vector<Bytes> nitSettingRequests;
        // How often each card-function sub-command was received.
        std::map<int, int> functionCounts;
        // The live tables of the twin QAM cards with MTP function (card
        // functions 0x60-0x66). Answer data repeat the request's data first:
        // 0x60 {page, count, 8 ids}, 0x62 {0, id, name}, 0x64 {page, id,
        // count, 5 x {type, PID}}, 0x66 {page, count u16, 8 PIDs}.
        struct LiveService {
            uint16_t id = 0;
            std::string name;
            std::vector<std::pair<uint8_t, uint16_t>> streams;   // {stream type, PID}, PMT and PCR first
        };
        struct LiveTables {
            std::vector<LiveService> services;
            std::vector<uint16_t> usefulPids, barkerPids;
            int usefulPidCount = -1;    // the count answered for the useful channel; -1: the list's size
            int notReadyRequests = 0;   // the next requests of 0x60-0x66 answer "not ready"
        };
        LiveTables live;
        // The four error bytes of the status record (A/V encoders: the
        // "Fehlerinfo" bytes of output A and B).
        void SetErrorBytes(uint8_t e1, uint8_t e2, uint8_t e3, uint8_t e4) {
            status.resize(16, 0);
            status[12] = e1;
            status[13] = e2;
            status[14] = e3;
            status[15] = e4;
        }
        // The services an input (1-4) receives, as the card answers them to
        // the service-list function 0x50 and to table tag 0x41. Service
        // types and the four language bytes go into a tag-0x41 answer only
        // when the request asks for them.
        // Without PIDs of their own the PMT, PCR and streams of the services
        // are numbered from 0x100 on.
        struct Service {
            uint16_t serviceId = 0;
            uint8_t type = 0;
            std::string name;
            std::vector<uint8_t> streamTypes;
            int pmtPid = -1, pcrPid = -1;            // -1: numbered; PCR 0: none
            std::vector<uint16_t> streamPids;        // one per stream type, or none
            std::vector<std::string> languages;      // one per stream, or none ("deu")
            std::vector<std::pair<uint16_t, uint16_t>> ecms;   // {CA_system_ID, PID}
        };
        struct Input {
            uint16_t tsId = 0;
            uint16_t onId = 0;
            bool valid = true;       // the list's valid bit
            std::vector<Service> services;
            std::vector<std::pair<uint16_t, uint16_t>> emms;   // {CA_system_ID, PID}
            int collectingPolls = 0;      // service answers "still collecting" before the list
            // The PIDs of the whole stream (tag 0x42); flag bits added to the
            // answer (bit 7: the card resolved PID conflicts itself).
            std::vector<uint16_t> pids;
            int pidCollectingPolls = 0;
            uint8_t pidFlags = 0;
            // Measured rates of this input's PIDs (as pidRates below), which
            // take the place of the card's for the PIDs they name.
            std::map<uint16_t, uint16_t> pidRates;
        };
        std::map<int, Input> inputs;
        // Measured units of 752 bit/s per PID, answered to tag 0x44 in the
        // order of the list the program sent for the input; inputs whose rate
        // reads the card refuses.
        std::map<uint16_t, uint16_t> pidRates;
        std::set<int> refusedRateInputs;
        int rateReads = 0;
        // The card's own PID remaps per channel (tag 0x8A): records
        // {output, input, count, pairs...}.
        std::map<int, std::vector<Bytes>> dynamicRemaps;
        int onlineModeRecords = 0;   // online-mode switches taken (tag 6)
        // A restarting card reports every input without signal (bit 7 of the
        // first four status bytes) in this many status reads after a
        // card-record write (command 3); status reads answered so far.
        int busyPollsAfterWrite = 0;
        int busyPollsLeft = 0;
        int statusReads = 0;
        // The twin QAM cards keep their tuning in the card record, not in
        // input records: channel A's SAT IF (MHz) in the record answer's
        // word at byte 1 and its symbol rate (0.01 MS/s) at byte 4, channel
        // B's words 13 bytes on (MeasureByRecord).
        bool tunedByRecord = false;
        // Per input (1-4), whether it had a signal when the card last looked.
        std::map<int, bool> signalSeen;

        // Replaces or adds a record (the same tag and indexes replace).
        void Put(uint8_t tag, const Bytes& value);
        const Record* Find(uint8_t tag, int first, int second = 0) const;

        // Transfer state.
        Bytes incoming;
        Bytes answer;
        size_t answerSent = 0;
        size_t lastChunkFrom = 0;
        size_t lastChunkSize = 0;
        int answerBlock = 0;
        uint32_t sendCrc = 0;
        uint32_t sendCheckpoint = 0;
        uint32_t receiveCrc = 0;
    };
    CardState& State(const SimCard& card) { return cards_[&card]; }

    // Write sub-commands whose data the matching read sub-command answers
    // (indexed: keyed by the first data byte, as block and piece numbers are).
    void Learn(uint8_t writeSub, uint8_t readSub, bool indexed);

    // Faults. The answer block with this index within a read goes out with a
    // wrong CRC, corruptTimes times; after silentAfterBlocks table blocks the
    // card stops answering them; the next notReadyAnswers card functions are
    // answered "not ready".
    int corruptBlock = -1;
    int corruptTimes = 0;
    int silentAfterBlocks = -1;
    int notReadyAnswers = 0;

    // What an input locked on a carrier measures (sim/CarrierMeasurement.h),
    // as the input-quality records answer it: tag 0x43 the status, level,
    // C/N and bit-error rate, tag 0x51 the status, symbol rate, mode byte
    // and packet errors.
    using Measurement = CarrierMeasurement;

    // The carriers of the plant, as an input record tunes them: tag 0x48 a
    // SAT IF in MHz, tag 0x49 a cable frequency in 0.1 MHz. Given them, an
    // input in use finds a signal only where its record tunes one of them;
    // one that finds none reports it in its lock byte (bit 7) of the status
    // record and, inputs 1 and 2, in bit 1 of the status bytes of channels A
    // and B (command 0xE8), input 1 also in the card record's status byte
    // (+39). A satellite input finds only a carrier of a standard its
    // input word's search mode searches; satellite and cable inputs alike
    // only at the carrier's symbol rate.
    // Without carriers every tuning finds one.
    // An input with a tuning record answers tags 0x43 and 0x51 (where no
    // record of them was put) with what its carrier measures, or with no
    // signal where it tunes none, is out of use or the card restarts.
    // Where carriers carry a stream, an input receives the stream of the
    // carrier its last tuning record tunes, and nothing (a list that is not
    // valid) where it tunes none: its services, PIDs and rates follow the
    // tuning.
    struct Carrier {
        uint8_t tag = 0x48;
        uint16_t frequency = 0;
        Measurement measured;
        std::optional<CardState::Input> stream;
    };
    std::vector<Carrier> carriers;

    // Keeps a tuning record (tag 0x48 or 0x49) of input k, as a table
    // written to the card does, and lets the input receive what it tunes.
    void TuneInput(CardState& s, uint8_t tag, const Bytes& record);

    // A card tuned by its record (tunedByRecord), given carriers: what its
    // channels tune measures, as the input quality (card function 0x46:
    // per channel a status byte and three words, bit 1 no signal) and the
    // stream ids (0x42) answer it, in the card type's scale; 0xC6 answers
    // channel B alone. A tuner finds no signal on a carrier of a standard
    // it does not receive or its record's search mode does not search
    // (sim/CarrierMeasurement.h). Every command of the card asks again.
    void MeasureByRecord(const SimCard& card, CardState& s) const;

    // The rates a card measures move from read to read, by up to 2 % about
    // the rates set and the same on every run, as in a plant in service.
    bool ratesWander = false;
    // With a clock the cards note each restart and each input that loses
    // or finds its signal in their logbook, in the record format of their
    // type (a router's tag-3 record, the four-input cards' time value, the
    // others' date and time). A card restarts as it takes the restart
    // command, a card record (command 3) or a table that restarts it (its
    // restart record, tag 5, or a programming table, which ends with the
    // card's address, tag 9), and notes it then, with what it receives.
    // Inputs are looked at again at every command.
    std::shared_ptr<const SimClock> clock;

private:
    const Carrier* TunedCarrier(const CardState& s, int input) const;
    const Carrier* RecordCarrier(const SimCard& card, int channel) const;
    bool NoSignal(const CardState& s, int input) const;
    bool NoSignal(const SimCard& card, const CardState& s, int input) const;
    void NoteSignalChanges(const SimCard& card, CardState& s, bool restarted) const;
    void NoteEvent(CardState& s, int code, int data1) const;
    void Restart(const SimCard& card, CardState& s) const;
    std::optional<Measurement> Measure(const CardState& s, int input) const;
    Reply TableBlock(const SimCard& card, CardState& s, const Request& rq);
    Reply SendChunk(CardState& s, uint8_t slot1, bool repeat);
    Reply CardFunction(CardState& s, const Request& rq);
    Reply LogbookPage(CardState& s, uint8_t slot1, const Bytes& data);
    Reply LiveTablePage(CardState& s, uint8_t slot1, uint8_t sub, const Bytes& data);
    Reply ServiceListPiece(CardState& s, uint8_t slot1, const Bytes& data);
    void TakeTable(const SimCard& card, CardState& s);
    Bytes AnswerTable(CardState& s, const Bytes& request);

    struct LearnedPair {
        uint8_t readSub;
        bool indexed;
    };
    std::map<uint8_t, LearnedPair> pairs_;
    std::map<const SimCard*, CardState> cards_;
};

// The CRC-16 of the table blocks (polynomial 0x8005, no augmentation),
// written out here so the simulator checks the program independently.
uint16_t SimCrc16(uint16_t crc, const uint8_t* data, size_t length);

}  // namespace sim
