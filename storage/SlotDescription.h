#pragma once

// What was known of a battery slot when the last run started.
struct SlotDescription {
    static constexpr int textBytes = 50;  // 49 bytes of UTF-8 and the terminating zero

    char uniqueIdText[textBytes];  // "N/A" when the battery has no unique ID
    char manufacturerText[textBytes];
    char chemistryText[textBytes];
    float voltage;  // volts at the start; -1 not reported; 0 the slot has no description
};
