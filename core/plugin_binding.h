// Binding of a plug-in's exports by name into a typed table of function slots.
#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <type_traits>

namespace core {

// Looks an export up by its 8-bit name; null when the library lacks it.
using ExportResolver = std::function<void*(const char* name)>;

// One named slot of a function table `Table`: binding stores the resolved
// address (or null) into the member, so a slot is empty exactly when unbound.
template <class Table>
struct SlotEntry {
    const char* name;
    void (*assign)(Table& table, void* address);
    bool (*isBound)(const Table& table);
};

template <class Table, auto Member>
constexpr SlotEntry<Table> makeSlot(const char* name)
{
    using Pointer = std::remove_reference_t<decltype(std::declval<Table&>().*Member)>;
    static_assert(std::is_pointer_v<Pointer> && std::is_function_v<std::remove_pointer_t<Pointer>>,
                  "a slot holds a function pointer");
    return {name,
            [](Table& table, void* address) { table.*Member = reinterpret_cast<Pointer>(address); },
            [](const Table& table) { return table.*Member != nullptr; }};
}

// Binds every slot of `entries` in order (`slots` would be Qt's keyword macro where Qt comes first).
// Each name the library lacks is passed to `onMissing` (which may log it); the result is the number of
// names missing.
template <class Table>
int bindSlots(Table& table, std::span<const SlotEntry<Table>> entries, const ExportResolver& resolve,
              const std::function<void(const char*)>& onMissing = {})
{
    int missing = 0;
    for (const SlotEntry<Table>& slot : entries) {
        void* address = resolve(slot.name);
        slot.assign(table, address);
        if (!address) {
            ++missing;
            if (onMissing)
                onMissing(slot.name);
        }
    }
    return missing;
}

} // namespace core
