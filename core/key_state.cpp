#include "core/key_state.h"

#include <QtCore/QEvent>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QWindow>

#include <atomic>
#include <unordered_map>
#include <utility>

namespace vemo {

namespace {

struct KeyPair {
    int qtKey;
    int vk;
};

// Keys outside the letter, digit and function-key ranges. Shifted symbols go
// to the key that carries them on a US layout, so a key released after Shift
// changed still finds its press.
const KeyPair kKeyTable[] = {
    {Qt::Key_Backspace, VK_BACK},
    {Qt::Key_Tab, VK_TAB},
    {Qt::Key_Backtab, VK_TAB},
    {Qt::Key_Clear, VK_CLEAR},
    {Qt::Key_Return, VK_RETURN},
    {Qt::Key_Enter, VK_RETURN},
    {Qt::Key_Shift, VK_SHIFT},
    {Qt::Key_Control, VK_CONTROL},
    {Qt::Key_Alt, VK_MENU},
    {Qt::Key_AltGr, VK_MENU},
    {Qt::Key_Pause, VK_PAUSE},
    {Qt::Key_CapsLock, VK_CAPITAL},
    {Qt::Key_Kana_Lock, VK_KANA},
    {Qt::Key_Kana_Shift, VK_KANA},
    {Qt::Key_Hiragana_Katakana, VK_KANA},
    {Qt::Key_Katakana, VK_KANA},
    {Qt::Key_Hiragana, VK_KANA},
    {Qt::Key_Kanji, VK_KANJI},
    {Qt::Key_Zenkaku_Hankaku, VK_KANJI},
    {Qt::Key_Escape, VK_ESCAPE},
    {Qt::Key_Henkan, VK_CONVERT},
    {Qt::Key_Muhenkan, VK_NONCONVERT},
    {Qt::Key_Space, VK_SPACE},
    {Qt::Key_PageUp, VK_PRIOR},
    {Qt::Key_PageDown, VK_NEXT},
    {Qt::Key_End, VK_END},
    {Qt::Key_Home, VK_HOME},
    {Qt::Key_Left, VK_LEFT},
    {Qt::Key_Up, VK_UP},
    {Qt::Key_Right, VK_RIGHT},
    {Qt::Key_Down, VK_DOWN},
    {Qt::Key_Select, VK_SELECT},
    {Qt::Key_Printer, VK_PRINT},
    {Qt::Key_Print, VK_SNAPSHOT},
    {Qt::Key_Insert, VK_INSERT},
    {Qt::Key_Delete, VK_DELETE},
    {Qt::Key_Help, VK_HELP},
    {Qt::Key_Meta, VK_LWIN},
    {Qt::Key_Super_L, VK_LWIN},
    {Qt::Key_Super_R, VK_RWIN},
    {Qt::Key_Menu, VK_APPS},
    {Qt::Key_NumLock, VK_NUMLOCK},
    {Qt::Key_ScrollLock, VK_SCROLL},
    {Qt::Key_Exclam, '1'},
    {Qt::Key_At, '2'},
    {Qt::Key_NumberSign, '3'},
    {Qt::Key_Dollar, '4'},
    {Qt::Key_Percent, '5'},
    {Qt::Key_AsciiCircum, '6'},
    {Qt::Key_Ampersand, '7'},
    {Qt::Key_Asterisk, '8'},
    {Qt::Key_ParenLeft, '9'},
    {Qt::Key_ParenRight, '0'},
    {Qt::Key_Semicolon, VK_OEM_1},
    {Qt::Key_Colon, VK_OEM_1},
    {Qt::Key_Equal, VK_OEM_PLUS},
    {Qt::Key_Plus, VK_OEM_PLUS},
    {Qt::Key_Comma, VK_OEM_COMMA},
    {Qt::Key_Less, VK_OEM_COMMA},
    {Qt::Key_Minus, VK_OEM_MINUS},
    {Qt::Key_Underscore, VK_OEM_MINUS},
    {Qt::Key_Period, VK_OEM_PERIOD},
    {Qt::Key_Greater, VK_OEM_PERIOD},
    {Qt::Key_Slash, VK_OEM_2},
    {Qt::Key_Question, VK_OEM_2},
    {Qt::Key_QuoteLeft, VK_OEM_3},
    {Qt::Key_AsciiTilde, VK_OEM_3},
    {Qt::Key_BracketLeft, VK_OEM_4},
    {Qt::Key_BraceLeft, VK_OEM_4},
    {Qt::Key_Backslash, VK_OEM_5},
    {Qt::Key_Bar, VK_OEM_5},
    {Qt::Key_BracketRight, VK_OEM_6},
    {Qt::Key_BraceRight, VK_OEM_6},
    {Qt::Key_Apostrophe, VK_OEM_7},
    {Qt::Key_QuoteDbl, VK_OEM_7},
};

// Digits and operators typed on the numeric pad.
const KeyPair kKeypadTable[] = {
    {Qt::Key_Asterisk, VK_MULTIPLY},
    {Qt::Key_Plus, VK_ADD},
    {Qt::Key_Minus, VK_SUBTRACT},
    {Qt::Key_Period, VK_DECIMAL},
    {Qt::Key_Comma, VK_DECIMAL},
    {Qt::Key_Slash, VK_DIVIDE},
};

constexpr int kVkCount = 256;

// Keys the tracker has seen down; read from any thread.
std::atomic<bool> g_down[kVkCount];

// True when the key's state changed.
bool setDown(int vk, bool down)
{
    if (vk <= 0 || vk >= kVkCount)
        return false;
    return g_down[vk].exchange(down, std::memory_order_relaxed) != down;
}

void releaseAll()
{
    for (auto& d : g_down)
        d.store(false, std::memory_order_relaxed);
}

// Told after the tracker's view of the held keys changed; GUI thread only.
TKeyChangeListener& keyChangeListener()
{
    static TKeyChangeListener listener;
    return listener;
}

// Shift, Ctrl and Alt as the latest input event from the window system
// carried them (each event holds the modifiers of its own moment, a
// modifier key's own event those after it), or -1 before the first one.
// Written by the tracker, read from any thread.
// A pen stroke asks for the modifiers several times per sample; asking the
// window system is a round trip to the display server each time, which on
// a busy machine waits for the server's turn.
std::atomic<int> g_eventModifiers{-1};

constexpr int kTrackedModifiers = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;

bool carriesModifiers(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
        return true;
    default:
        return false;
    }
}

// Records key presses and releases for every object of the application.
// Passes every event on.
class KeyTracker : public QObject {
public:
    explicit KeyTracker(QObject* parent) : QObject(parent)
    {
        m_check.setSingleShot(true);
        m_check.setInterval(kModifierCheckMs);
        connect(&m_check, &QTimer::timeout, this, &KeyTracker::checkHeldModifiers);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        bool changed = false;
        // Only the window system's own events: one the program makes up
        // (a replayed or forwarded move) need not say what is held.
        if (event->spontaneous() && carriesModifiers(event->type())) {
            const int held = int(static_cast<QInputEvent*>(event)->modifiers()) & kTrackedModifiers;
            changed = g_eventModifiers.exchange(held, std::memory_order_relaxed) != held;
        }
        switch (event->type()) {
        case QEvent::KeyPress:
        // A key that triggers a shortcut reaches us only as ShortcutOverride.
        case QEvent::ShortcutOverride:
            changed |= press(*static_cast<QKeyEvent*>(event));
            break;
        case QEvent::KeyRelease:
            changed |= release(*static_cast<QKeyEvent*>(event));
            break;
        case QEvent::ApplicationStateChange:
            if (static_cast<QApplicationStateChangeEvent*>(event)->applicationState()
                != Qt::ApplicationActive)
                keyboardMoved();
            break;
        default:
            break;
        }
        if (changed)
            tell();
        return QObject::eventFilter(watched, event);
    }

    // The keyboard went to another window of the program or to another
    // program. The keys held so far were held for the window that had it;
    // their releases go where the keyboard is now, or are dropped (a
    // window a dialog blocks gets no keys, another program's never reach
    // us), so they are forgotten: nothing is held until the next input
    // event says what is.
    void keyboardMoved()
    {
        releaseAll();
        m_byScanCode.clear();
        g_eventModifiers.store(0, std::memory_order_relaxed);
        tell();
    }

private:
    // How often a modifier believed held is asked of the window system.
    static constexpr int kModifierCheckMs = 250;

    void tell()
    {
        armCheck();
        if (const TKeyChangeListener& listener = keyChangeListener())
            listener();
    }

    void armCheck()
    {
        if (g_eventModifiers.load(std::memory_order_relaxed) > 0 && !m_check.isActive())
            m_check.start();
    }

    // A modifier's release may be dropped on its way, and no later event
    // would say it is up: the key events of a window that a dialog blocks
    // are thrown away before they are events, and the window system may
    // still send them there just after the dialog took the keyboard. So
    // while a modifier is believed held the window system is asked now and
    // then (one round trip to the display every quarter second).
    void checkHeldModifiers()
    {
        if (g_eventModifiers.load(std::memory_order_relaxed) <= 0)
            return;
        // Only a modal window drops the releases: without one, the events
        // still queued say what is held better than the display does, which
        // has moved on past them (keys typed quickly would read as let go
        // before the program has handled them).
        if (!QGuiApplication::modalWindow()) {
            armCheck();
            return;
        }
        const int held = int(QGuiApplication::queryKeyboardModifiers()) & kTrackedModifiers;
        if (g_eventModifiers.exchange(held, std::memory_order_relaxed) != held)
            tell();
        else
            armCheck();
    }

    bool press(const QKeyEvent& e)
    {
        if (e.isAutoRepeat())
            return false;
        const int vk = qtKeyToVirtualKey(e.key(), e.modifiers().testFlag(Qt::KeypadModifier));
        if (vk == 0)
            return false;
        if (e.nativeScanCode() != 0)
            m_byScanCode[e.nativeScanCode()] = vk;
        return setDown(vk, true);
    }

    bool release(const QKeyEvent& e)
    {
        if (e.isAutoRepeat())
            return false;
        bool changed = false;
        // The release may name another key than the press (a modifier changed
        // in between); the scan code finds the key that went down.
        auto it = m_byScanCode.find(e.nativeScanCode());
        if (e.nativeScanCode() != 0 && it != m_byScanCode.end()) {
            changed = setDown(it->second, false);
            m_byScanCode.erase(it);
        }
        return setDown(qtKeyToVirtualKey(e.key(), e.modifiers().testFlag(Qt::KeypadModifier)), false)
               || changed;
    }

    std::unordered_map<quint32, int> m_byScanCode;
    QTimer m_check;
};

QPointer<KeyTracker> g_tracker; // GUI thread only

bool isGuiThread()
{
    QGuiApplication* app = qGuiApp;
    return app && QThread::currentThread() == app->thread();
}

} // namespace

int qtKeyToVirtualKey(int qtKey, bool keypad)
{
    if (keypad) {
        if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
            return VK_NUMPAD0 + (qtKey - Qt::Key_0);
        for (const KeyPair& p : kKeypadTable)
            if (p.qtKey == qtKey)
                return p.vk;
    }
    // Qt's letters and digits are their ASCII codes, as are the virtual keys.
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
        return qtKey;
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return VK_F1 + (qtKey - Qt::Key_F1);
    for (const KeyPair& p : kKeyTable)
        if (p.qtKey == qtKey)
            return p.vk;
    return 0;
}

namespace {

// Null: the default answer below.
std::atomic<CKeyStateProvider*> g_provider{nullptr};

bool defaultKeyDown(int virtualKey)
{
    if (!qGuiApp)
        return false;
    Qt::KeyboardModifier modifier = Qt::NoModifier;
    Qt::MouseButton button = Qt::NoButton;
    switch (virtualKey) {
    case VK_SHIFT:
    case VK_LSHIFT:
    case VK_RSHIFT:
        modifier = Qt::ShiftModifier;
        break;
    case VK_CONTROL:
    case VK_LCONTROL:
    case VK_RCONTROL:
        modifier = Qt::ControlModifier;
        break;
    case VK_MENU:
    case VK_LMENU:
    case VK_RMENU:
        modifier = Qt::AltModifier;
        break;
    case VK_LBUTTON:
        button = Qt::LeftButton;
        break;
    case VK_RBUTTON:
        button = Qt::RightButton;
        break;
    case VK_MBUTTON:
        button = Qt::MiddleButton;
        break;
    case VK_XBUTTON1:
        button = Qt::XButton1;
        break;
    case VK_XBUTTON2:
        button = Qt::XButton2;
        break;
    default:
        break;
    }
    // Left and right modifier keys are not told apart: either side counts.
    if (modifier != Qt::NoModifier) {
        const int held = g_eventModifiers.load(std::memory_order_relaxed);
        if (held >= 0)
            return (held & int(modifier)) != 0;
        return QGuiApplication::queryKeyboardModifiers().testFlag(modifier);
    }
    if (button != Qt::NoButton)
        return QGuiApplication::mouseButtons().testFlag(button);
    if (virtualKey <= 0 || virtualKey >= kVkCount)
        return false;
    return g_down[virtualKey].load(std::memory_order_relaxed);
}

} // namespace

bool isKeyDown(int virtualKey)
{
    if (const CKeyStateProvider* p = g_provider.load(std::memory_order_acquire))
        return p->isKeyDown(virtualKey);
    return defaultKeyDown(virtualKey);
}

CKeyStateProvider* setKeyStateProvider(CKeyStateProvider* provider)
{
    return g_provider.exchange(provider, std::memory_order_acq_rel);
}

bool allKeysUp()
{
    static const int kNamedKeys[] = {
        VK_BACK,  VK_TAB,    VK_CLEAR,  VK_RETURN, VK_SHIFT,    VK_CONTROL,
        VK_MENU,  VK_ESCAPE, VK_SPACE,  VK_LEFT,   VK_UP,       VK_RIGHT,
        VK_DOWN,  VK_INSERT, VK_DELETE, VK_ADD,    VK_SUBTRACT, VK_NONCONVERT,
        VK_PRIOR, VK_NEXT,
    };
    for (int vk = 'A'; vk <= 'Z'; ++vk)
        if (isKeyDown(vk))
            return false;
    for (int vk = '0'; vk <= '9'; ++vk)
        if (isKeyDown(vk))
            return false;
    for (int vk = VK_F1; vk < VK_F1 + 10; ++vk)
        if (isKeyDown(vk))
            return false;
    for (int vk : kNamedKeys)
        if (isKeyDown(vk))
            return false;
    return true;
}

CFakeKeyState::CFakeKeyState()
{
    for (auto& d : m_down)
        d.store(false, std::memory_order_relaxed);
    m_previous = setKeyStateProvider(this);
}

CFakeKeyState::~CFakeKeyState()
{
    setKeyStateProvider(m_previous);
}

void CFakeKeyState::press(int virtualKey)
{
    if (virtualKey > 0 && virtualKey < kVkCount)
        m_down[size_t(virtualKey)].store(true, std::memory_order_relaxed);
}

void CFakeKeyState::release(int virtualKey)
{
    if (virtualKey > 0 && virtualKey < kVkCount)
        m_down[size_t(virtualKey)].store(false, std::memory_order_relaxed);
}

void CFakeKeyState::releaseAll()
{
    for (auto& d : m_down)
        d.store(false, std::memory_order_relaxed);
}

bool CFakeKeyState::isKeyDown(int virtualKey) const
{
    if (virtualKey <= 0 || virtualKey >= kVkCount)
        return false;
    return m_down[size_t(virtualKey)].load(std::memory_order_relaxed);
}

bool isKeyPressed(int virtualKey)
{
    return isKeyDown(virtualKey);
}

bool installKeyTracker()
{
    if (!isGuiThread())
        return false;
    if (g_tracker)
        return true;
    // A tracker of an earlier application object went with it; start clean.
    releaseAll();
    g_tracker = new KeyTracker(qGuiApp);
    qGuiApp->installEventFilter(g_tracker);
    // A dialog taking the keyboard, or giving it back, moves it as well as
    // another program does; the application stays active meanwhile.
    QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, g_tracker.data(),
                     [](QWindow*) {
                         if (g_tracker)
                             g_tracker->keyboardMoved();
                     });
    return true;
}

TKeyChangeListener setKeyChangeListener(TKeyChangeListener listener)
{
    return std::exchange(keyChangeListener(), std::move(listener));
}

} // namespace vemo
