#pragma once
// Both records of a card (its card record and its stream record) as they
// stood when taken, to tell whether anything since has written either.
#include <cstring>
#include <memory>

#include "model/Store.h"

namespace test {

class CardRecordsSnapshot {
public:
    explicit CardRecordsSnapshot(int unit = 0, int slot = 0)
        : unit_(unit), slot_(slot), card_(Card(unit, slot)),
          stream_(std::make_unique<CardStreamRecord>(CardStream(unit, slot))) {}

    bool CardUnchanged() const { return std::memcmp(card_.Bytes(), Card(unit_, slot_).Bytes(), sizeof card_) == 0; }
    bool StreamUnchanged() const {
        const CardStreamRecord& now = CardStream(unit_, slot_);
        return std::memcmp(stream_->Bytes(), now.Bytes(), sizeof(CardStreamRecord)) == 0;
    }

private:
    int unit_, slot_;
    CardRecord card_;
    std::unique_ptr<CardStreamRecord> stream_;
};

}  // namespace test
