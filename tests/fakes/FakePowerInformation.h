#pragma once

#include "platform/PowerInformation.h"

// Power-information records that the test sets, each read failing on request (then its
// record is left as it was); counts the reads.
class FakePowerInformation : public PowerInformation {
  public:
    ProcessorPowerInformation processor{};
    SystemPowerCapabilities capabilities{};
    SystemPowerPolicy policy{};
    bool processorFails = false;
    bool capabilitiesFail = false;
    bool policyFails = false;
    int reads = 0;

    bool readProcessorInformation(ProcessorPowerInformation& out) override {
        return answer(processorFails, processor, out);
    }
    bool readPowerCapabilities(SystemPowerCapabilities& out) override {
        return answer(capabilitiesFail, capabilities, out);
    }
    bool readPowerPolicy(SystemPowerPolicy& out) override {
        return answer(policyFails, policy, out);
    }

  private:
    template <typename Record>
    bool answer(bool fails, const Record& record, Record& out) {
        ++reads;
        if (fails) {
            return false;
        }
        out = record;
        return true;
    }
};
