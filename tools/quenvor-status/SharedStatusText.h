#pragma once

#include <string>

#include "storage/SharedStatusBlock.h"

// Every field of every slot of a shared status record, as lines of "name: value" text or
// as one JSON object with the record's field names and "live": whether a running monitor
// holds the record.
std::string sharedStatusText(const SharedStatusRecord& record);
std::string sharedStatusJson(const SharedStatusRecord& record, bool live);
