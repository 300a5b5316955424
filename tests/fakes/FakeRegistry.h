#pragma once
// A registry in memory for the tests and the fuzz target: any key, value, type, data and
// status, with every operation's arguments recorded. It answers the way the real
// registry does: a missing key or value gives kNotFound, data longer than the caller's
// buffer gives kMoreData and the length it would need. Plain C++, no Qt.

#include "platform/services/Registry.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class FakeRegistry : public Registry {
public:
    struct Value {
        std::uint32_t type = registry::kText;
        std::string data;
    };
    struct OpenCall {
        std::int32_t root;
        std::string subKey;
        std::uint32_t options;
        std::uint32_t samDesired;
        registry::Handle handleIn;
    };
    struct QueryCall {
        registry::Handle key;
        std::string valueName;
        bool reservedIsNull;
        std::uint32_t sizeIn;
        bool bufferZeroFilled; // every byte of the sizeIn the caller offered
    };

    // (root, key path) -> value name -> value.
    std::map<std::pair<std::int32_t, std::string>, std::map<std::string, Value>> keys;
    // The handle a successful open hands out.
    registry::Handle handle = 0x5a5a;
    // When set, every open gives this status instead.
    std::optional<registry::Status> openStatus;
    // When set, a successful query reports this length instead of the value's own, as
    // a faulty adapter might.
    std::optional<std::uint32_t> reportedSize;

    std::vector<OpenCall> opens;
    std::vector<QueryCall> queries;
    std::vector<registry::Handle> closes;

    void set(std::int32_t root, const std::string& key, const std::string& name, Value value) {
        keys[{root, key}][name] = std::move(value);
    }

    registry::Status RegOpenKeyExA(std::int32_t root, const std::string& subKey,
                                   std::uint32_t options, std::uint32_t samDesired,
                                   registry::Handle& result) override {
        opens.push_back({root, subKey, options, samDesired, result});
        if (openStatus)
            return *openStatus;
        const auto key = keys.find({root, subKey});
        if (key == keys.end())
            return registry::kNotFound;
        result = handle;
        openKey_ = &key->second;
        return registry::kSuccess;
    }

    registry::Status RegQueryValueExA(registry::Handle key, const std::string& valueName,
                                      std::uint32_t* reserved, std::uint32_t& type,
                                      unsigned char* data, std::uint32_t& size) override {
        queries.push_back({key, valueName, reserved == nullptr, size,
                           data != nullptr && std::all_of(data, data + size,
                                                          [](unsigned char b) { return b == 0; })});
        if (key != handle || openKey_ == nullptr)
            return registry::kBadHandle;
        const auto value = openKey_->find(valueName);
        if (value == openKey_->end())
            return registry::kNotFound;
        const std::string& bytes = value->second.data;
        type = value->second.type;
        if (bytes.size() > size) {
            size = static_cast<std::uint32_t>(bytes.size());
            return registry::kMoreData;
        }
        std::memcpy(data, bytes.data(), bytes.size());
        size = reportedSize ? *reportedSize : static_cast<std::uint32_t>(bytes.size());
        return registry::kSuccess;
    }

    registry::Status RegCloseKey(registry::Handle key) override {
        closes.push_back(key);
        if (key != handle || openKey_ == nullptr)
            return registry::kBadHandle;
        openKey_ = nullptr;
        return registry::kSuccess;
    }

private:
    const std::map<std::string, Value>* openKey_ = nullptr;
};
