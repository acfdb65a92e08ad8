// Key-state tests by Windows virtual-key number.
//
// Callers throughout the program ask "is Space / Ctrl / key 'A' down?" with
// the Windows virtual-key numbers, which stay the interface here. The answer
// comes from a provider: by default Shift, Ctrl and Alt come from the input
// events' own modifiers, mouse buttons from Qt's button state, and every
// other key from an application-wide key tracker that records key presses
// and releases (the interface installs the tracker once, right after creating
// the application object). The interface may install a provider that asks the
// window system directly; tests install CFakeKeyState.
#pragma once

#include <array>
#include <atomic>
#include <functional>

namespace vemo {

// Windows virtual-key numbers. Letters are 'A'..'Z' (0x41..0x5A) and digits
// '0'..'9' (0x30..0x39), their ASCII codes.
constexpr int VK_LBUTTON = 0x01;
constexpr int VK_RBUTTON = 0x02;
constexpr int VK_MBUTTON = 0x04;
constexpr int VK_XBUTTON1 = 0x05;
constexpr int VK_XBUTTON2 = 0x06;
constexpr int VK_BACK = 0x08;
constexpr int VK_TAB = 0x09;
constexpr int VK_CLEAR = 0x0C;
constexpr int VK_RETURN = 0x0D;
constexpr int VK_SHIFT = 0x10;
constexpr int VK_CONTROL = 0x11;
constexpr int VK_MENU = 0x12; // Alt
constexpr int VK_PAUSE = 0x13;
constexpr int VK_CAPITAL = 0x14;
constexpr int VK_KANA = 0x15;
constexpr int VK_KANJI = 0x19;
constexpr int VK_ESCAPE = 0x1B;
constexpr int VK_CONVERT = 0x1C;
constexpr int VK_NONCONVERT = 0x1D; // 29, the Japanese keyboard's Muhenkan key
constexpr int VK_SPACE = 0x20;
constexpr int VK_PRIOR = 0x21; // Page Up
constexpr int VK_NEXT = 0x22;  // Page Down
constexpr int VK_END = 0x23;
constexpr int VK_HOME = 0x24;
constexpr int VK_LEFT = 0x25;
constexpr int VK_UP = 0x26;
constexpr int VK_RIGHT = 0x27;
constexpr int VK_DOWN = 0x28;
constexpr int VK_SELECT = 0x29;
constexpr int VK_PRINT = 0x2A;
constexpr int VK_SNAPSHOT = 0x2C; // Print Screen
constexpr int VK_INSERT = 0x2D;
constexpr int VK_DELETE = 0x2E;
constexpr int VK_HELP = 0x2F;
constexpr int VK_LWIN = 0x5B;
constexpr int VK_RWIN = 0x5C;
constexpr int VK_APPS = 0x5D;
constexpr int VK_NUMPAD0 = 0x60; // ..VK_NUMPAD9 = 0x69
constexpr int VK_MULTIPLY = 0x6A;
constexpr int VK_ADD = 0x6B;
constexpr int VK_SEPARATOR = 0x6C;
constexpr int VK_SUBTRACT = 0x6D;
constexpr int VK_DECIMAL = 0x6E;
constexpr int VK_DIVIDE = 0x6F;
constexpr int VK_F1 = 0x70; // ..VK_F24 = 0x87
constexpr int VK_F24 = 0x87;
constexpr int VK_NUMLOCK = 0x90;
constexpr int VK_SCROLL = 0x91;
constexpr int VK_LSHIFT = 0xA0;
constexpr int VK_RSHIFT = 0xA1;
constexpr int VK_LCONTROL = 0xA2;
constexpr int VK_RCONTROL = 0xA3;
constexpr int VK_LMENU = 0xA4;
constexpr int VK_RMENU = 0xA5;
constexpr int VK_OEM_1 = 0xBA;      // ;:
constexpr int VK_OEM_PLUS = 0xBB;   // =+
constexpr int VK_OEM_COMMA = 0xBC;  // ,<
constexpr int VK_OEM_MINUS = 0xBD;  // -_
constexpr int VK_OEM_PERIOD = 0xBE; // .>
constexpr int VK_OEM_2 = 0xBF;      // /?
constexpr int VK_OEM_3 = 0xC0;      // `~
constexpr int VK_OEM_4 = 0xDB;      // [{
constexpr int VK_OEM_5 = 0xDC;      // \|
constexpr int VK_OEM_6 = 0xDD;      // ]}
constexpr int VK_OEM_7 = 0xDE;      // '"
constexpr int VK_OEM_102 = 0xE2;    // the extra key of 102-key keyboards

// True while the key is held: stands in for the high bit of GetKeyState.
// Asks the installed provider. The default one answers Shift, Ctrl and Alt
// (either side) with the modifiers of the latest input event the window
// system delivered (asking the window system itself before the first one),
// and other keys with what the key tracker last saw; once the keyboard
// moves to another window or program, nothing is held until the next input
// event says what is. It says
// false without a QGuiApplication, for an unknown key, or for any other key
// before the tracker is installed. May be called from any thread.
bool isKeyDown(int virtualKey);
bool isKeyPressed(int virtualKey); // the same test, the name the list widgets use

// Installs the application-wide key tracker (an event filter on the
// application object, owned by it). Call once on the GUI thread after the
// QGuiApplication exists; later calls do nothing. False when there is no
// QGuiApplication or this is not its thread.
bool installKeyTracker();

// Told on the GUI thread after the tracker's view of the held keys changed:
// a key went down or up, an input event brought other modifiers, or the
// keyboard moved to another window or program (which forgets what was
// held). Whatever shows the held keys refreshes from it, since a release
// may reach a dialog or another program and never the window that shows
// them. An empty one removes it; returns the one before.
using TKeyChangeListener = std::function<void()>;
TKeyChangeListener setKeyChangeListener(TKeyChangeListener listener);

// True when none of the keys a canvas cares about is down now: the letters,
// the digits, F1..F10, Backspace, Tab, Clear, Return, Shift, Ctrl, Alt, Esc,
// Space, the arrows, Insert, Delete, the numeric-pad Add and Subtract,
// NonConvert, Page Up and Page Down. Asked through isKeyDown.
bool allKeysUp();

// What isKeyDown asks. Implementations answer from any thread.
class CKeyStateProvider {
public:
    virtual ~CKeyStateProvider() = default;
    virtual bool isKeyDown(int virtualKey) const = 0;
};

// Makes `provider` the one isKeyDown asks; null goes back to the default
// (Qt's modifiers and the key tracker). Not owned: it must stay alive until
// it is replaced. Returns the provider installed before, null for the
// default. Install before canvases run; swapping while another thread asks
// is safe, but that thread may still see the old provider once.
CKeyStateProvider* setKeyStateProvider(CKeyStateProvider* provider);

// A provider whose keys are pressed and released by hand, for tests. It
// installs itself when made and puts the previous provider back when
// destroyed, so instances must be destroyed in reverse order of creation.
class CFakeKeyState : public CKeyStateProvider {
public:
    CFakeKeyState();
    ~CFakeKeyState() override;
    CFakeKeyState(const CFakeKeyState&) = delete;
    CFakeKeyState& operator=(const CFakeKeyState&) = delete;

    // Keys outside 1..255 are ignored.
    void press(int virtualKey);
    void release(int virtualKey);
    void releaseAll();
    bool isKeyDown(int virtualKey) const override;

private:
    std::array<std::atomic<bool>, 256> m_down{};
    CKeyStateProvider* m_previous = nullptr;
};

// The virtual key of a Qt::Key, 0 when it has none. Shifted symbols map to
// their key on a US layout ('!' to '1'); `keypad` selects the numeric-pad
// keys for digits and operators (Qt marks those with Qt::KeypadModifier).
int qtKeyToVirtualKey(int qtKey, bool keypad = false);

} // namespace vemo
