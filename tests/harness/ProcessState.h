#pragma once
// The process-wide state of the program that a test may change: the store,
// the settings that outlive a project (the ID format among them), the
// program's other globals and the platform's seams. Before every test it is
// put back as it stood when the tests started, so a test sees the same state
// whether it runs alone, in a shard of the whole executable or after any
// other test, and no fixture can leave something behind for the next one.
//
// Each library's globals are named in harness/state/<library>.cpp, which
// every test executable linking that library links too. The hooks through
// which one library opens another's dialogs go back to none as well: a
// fixture that needs them calls the library's registration function. The
// tables that registrations only add to (dialog templates, card editors)
// stay as the registrations left them: each fills them the same way.
#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>

namespace test {

// Registers a piece of state: take() is called once when the tests start and
// returns the function that puts the piece back as it was then.
bool KeepWith(std::function<std::function<void()>()> take);

// A global value (of any copyable type, or an array of one) kept this way.
// Records that forbid copying (blocks of bytes the program never copies
// whole) are kept as their bytes.
template <class T> bool KeepAsAtStart(T& value) {
    return KeepWith([&value]() -> std::function<void()> {
        using Element = std::remove_all_extents_t<T>;
        if constexpr (!std::is_copy_assignable_v<Element>) {
            static_assert(std::is_standard_layout_v<Element> && std::is_trivially_destructible_v<Element>);
            auto saved = std::make_shared<std::array<unsigned char, sizeof(T)>>();
            std::memcpy(saved->data(), static_cast<const void*>(&value), sizeof(T));
            return [&value, saved] { std::memcpy(static_cast<void*>(&value), saved->data(), sizeof(T)); };
        } else if constexpr (std::is_array_v<T>) {
            constexpr size_t n = sizeof(T) / sizeof(Element);
            auto* first = reinterpret_cast<Element*>(&value);
            auto saved = std::make_shared<std::array<Element, n>>();
            std::copy(first, first + n, saved->begin());
            return [first, saved] { std::copy(saved->begin(), saved->end(), first); };
        } else {
            return [&value, saved = value] { value = saved; };
        }
    });
}

// Called by the tests' main() where a process runs more than one test: the
// first before any test, the second before each.
void TakeStateAtStart();
void PutStateBackAsAtStart();

}  // namespace test
