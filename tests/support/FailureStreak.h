#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <string>

#include "fakes/FakeDiagnostics.h"
#include "fakes/FakeMessageBoxes.h"

// A failure that shows its box every time and says its cause on standard error once a
// streak: runs attempt through fail, fail, work, fail, fail (setting failing before each)
// and looks at the boxes and the lines told after each.
inline void expectCauseOnceAStreak(bool& failing, const std::function<void()>& attempt,
                                   const FakeMessageBoxes& boxes,
                                   const FakeDiagnostics& diagnostics, const std::string& told) {
    struct Step {
        bool fails;
        std::size_t boxes;
        std::size_t lines;
    };
    const Step steps[] = {{true, 1, 1}, {true, 2, 1}, {false, 2, 1}, {true, 3, 2}, {true, 4, 2}};
    for (const Step& step : steps) {
        SCOPED_TRACE(&step - steps);
        failing = step.fails;
        attempt();
        EXPECT_EQ(boxes.shown.size(), step.boxes);
        ASSERT_EQ(diagnostics.lines.size(), step.lines);
        EXPECT_EQ(diagnostics.lines.back(), told);
    }
}
