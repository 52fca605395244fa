#include "platform/sys/KeyState.h"

#include <QGuiApplication>
#include <array>
#include <cctype>
#include <dlfcn.h>

namespace sys {
namespace {

// Test overrides per letter and for Ctrl (last): -1 not set, 0 released, 1 held.
constexpr int kCtrlIndex = 26;
std::array<signed char, 27> g_overrides = [] {
    std::array<signed char, 27> a{};
    a.fill(-1);
    return a;
}();

int LetterIndex(char key) {
    if (key == kCtrlKey) return kCtrlIndex;
    const int c = std::toupper(static_cast<unsigned char>(key));
    return (c >= 'A' && c <= 'Z') ? c - 'A' : -1;
}

// libX11 is loaded at run time so that the program does not depend on it
// when it runs under another platform plugin (offscreen, wayland).
struct X11 {
    using OpenDisplayFn = void* (*)(const char*);
    using QueryKeymapFn = int (*)(void*, char[32]);
    using KeysymToKeycodeFn = unsigned char (*)(void*, unsigned long);

    void* display = nullptr;
    QueryKeymapFn queryKeymap = nullptr;
    KeysymToKeycodeFn keysymToKeycode = nullptr;

    X11() {
        if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb")) return;
        void* lib = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
        if (!lib) return;
        auto open = reinterpret_cast<OpenDisplayFn>(dlsym(lib, "XOpenDisplay"));
        queryKeymap = reinterpret_cast<QueryKeymapFn>(dlsym(lib, "XQueryKeymap"));
        keysymToKeycode = reinterpret_cast<KeysymToKeycodeFn>(dlsym(lib, "XKeysymToKeycode"));
        if (open && queryKeymap && keysymToKeycode) display = open(nullptr);
        // The library stays loaded for the life of the process, like the display.
    }
};

X11& x11() {
    static X11 x;
    return x;
}

}  // namespace

bool IsKeyHeld(char key) {
    const int index = LetterIndex(key);
    if (index < 0) return false;
    if (g_overrides[index] >= 0) return g_overrides[index] == 1;
    if (index == kCtrlIndex)
        return qGuiApp && (QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier);

    X11& x = x11();
    if (!x.display) return false;
    // Letter keys carry the lower-case keysym, which equals the ASCII code.
    const unsigned char code = x.keysymToKeycode(x.display, static_cast<unsigned long>('a' + index));
    if (code == 0) return false;
    char keys[32] = {};
    x.queryKeymap(x.display, keys);
    return (keys[code / 8] >> (code % 8)) & 1;
}

void SetKeyHeldOverride(char key, bool held) {
    const int index = LetterIndex(key);
    if (index >= 0) g_overrides[index] = held ? 1 : 0;
}

void ClearKeyOverrides() { g_overrides.fill(-1); }

}  // namespace sys
