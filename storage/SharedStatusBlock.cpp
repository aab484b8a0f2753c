/*
 * Copies the battery slots' state into one flat record and offers it to other processes through a
 * named shared memory section. fillFrom changes only the record; readers see nothing new until
 * publish.
 */
#include "storage/SharedStatusBlock.h"

#include <cstring>

#include "platform/Ports.h"

SharedStatusBlock::SharedStatusBlock() {
    // Keeps valid at 0 until the first fillFrom.
    std::memset(&record, 0, sizeof record);
    section_ = ports.sharedMemory->create(sharedSectionName, sizeof record);
}

SharedStatusBlock::~SharedStatusBlock() = default;

void SharedStatusBlock::fillFrom(const BatterySlotSet& set) {
    record.valid = 1;
    record.deviceCount = set.deviceCount;
    record.batteryCount = set.batteryCount;
    record.powerStatus = set.powerStatusCopy;
    for (int slot = 0; slot < BatterySlotSet::slotCount; ++slot) {
        record.uniqueIdValid[slot] = set.uniqueIdValid[slot];
        // The size is the destination's, so the source entry must be at least as long.
        std::memcpy(record.uniqueId[slot], set.uniqueId[slot], sizeof record.uniqueId[slot]);
        record.infoValid[slot] = set.infoValid[slot];
        record.info[slot] = set.info[slot];
        record.statusValid[slot] = set.statusValid[slot];
        record.status[slot] = set.status[slot];
        record.percent[slot] = set.percent[slot];
    }
}

void SharedStatusBlock::publish() {
    // Without a section the call does nothing.
    if (section_) {
        section_->write(&record);
    }
}

std::unique_ptr<SharedStatusBlock> sharedStatusBlock;
