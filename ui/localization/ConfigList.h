#pragma once

#include <cstdint>

// The receiver of favorite names: ConfigManager hands it every stored user favorite and
// every preset section; the favorites manager builds its list from them.
class ConfigList
{
public:
    // `name` is null for the favorite "$current$"; `size` is the stored value's size in
    // bytes, or the name's length for a preset. Returns true to go on.
    virtual bool add_description(const char* name, uint32_t size) = 0;
    virtual ~ConfigList() = default;
};
