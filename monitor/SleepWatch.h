#pragma once

// Follows the power manager's word of each sleep (the sleep events port), taking a reading
// of the batteries for the sleep recorder before the sleep, at the resume and once the
// readings have settled after it. Without the port, or where the power manager cannot be
// reached, the sleeps are found by the clocks at the minute's readings.
void watchSleeps();
