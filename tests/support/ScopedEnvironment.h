/*
 * Each change first saves the variable's present value or its absence, then sets or unsets it; the
 * destructor replays what was saved. Changes made through set during the object's life are undone
 * as well.
 */
#pragma once

#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Sets environment variables for a test (an empty optional unsets one) and puts back what
// they were when it goes.
class ScopedEnvironment {
  public:
    using Setting = std::pair<std::string, std::optional<std::string>>;

    ScopedEnvironment(std::initializer_list<Setting> variables) {
        for (const Setting& setting : variables) {
            set(setting.first, setting.second);
        }
    }
    ~ScopedEnvironment() {
        // Newest first, so that a name changed twice ends at its first value: with 1 changed to 2
        // and then 3, it goes back to 2, then 1.
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            apply(it->first, it->second);
        }
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

    void set(const std::string& name, const std::optional<std::string>& value) {
        const char* old = std::getenv(name.c_str());
        // Copied before the change, which may invalidate the pointer from getenv.
        saved_.emplace_back(name, old == nullptr ? std::nullopt : std::optional<std::string>(old));
        apply(name, value);
    }

  private:
    static void apply(const std::string& name, const std::optional<std::string>& value) {
        if (value) {
            ::setenv(name.c_str(), value->c_str(), 1);
        } else {
            ::unsetenv(name.c_str());
        }
    }

    std::vector<Setting> saved_;
};
