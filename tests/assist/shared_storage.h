// One site's storage in memory, shared by the pages of a test, as the
// browser's localStorage is shared by a site's pages.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "assist/stats/stats_keyed_store.h"

namespace stats_test {

// One site's storage, shared by every page that opens it. Set refuses while
// `refusing` is on (a full or a private-mode storage).
class SharedStorage final : public assist::KeyValueStorage {
public:
    bool Keys(const std::string& prefix, std::vector<std::string>* keys) override {
        keys->clear();
        for (const auto& [key, value] : values)
            if (key.compare(0, prefix.size(), prefix) == 0) keys->push_back(key);
        return true;
    }
    bool Get(const std::string& key, std::string* value) override {
        const auto found = values.find(key);
        if (found == values.end()) return false;
        *value = found->second;
        return true;
    }
    bool Set(const std::string& key, const std::string& value) override {
        if (refusing) return false;
        values[key] = value;
        return true;
    }
    bool Remove(const std::string& key) override {
        values.erase(key);
        return true;
    }
    std::string Problem() const override { return "QuotaExceededError"; }

    std::vector<std::string> EntryValues() const {
        std::vector<std::string> found;
        for (const auto& [key, value] : values)
            if (key.rfind(assist::kEntryPrefix, 0) == 0) found.push_back(value);
        return found;
    }

    std::map<std::string, std::string> values;
    bool refusing = false;
};

}  // namespace stats_test
