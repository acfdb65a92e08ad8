/*
 * Turns a Qt key code into the name a shortcut is stored under and tells whether Shift is part of
 * the combination. Both public functions share the range tests and the kNamed table, so a key
 * added to kNamed gets a name and counts Shift at once. One added to kPunctuation gets only a
 * name.
 */
#include "ui/dialogs/shortcuts/shortcut_keys.h"

#include <Qt>

#include <iterator>

namespace vemo {

namespace {

struct TNamedKey {
    int key;
    const char* name;
};

// Qt's Key_Acircumflex is what a "^" key reports on some layouts.
constexpr int kKeyCaret = 0xC2;

const TNamedKey kPunctuation[] = {
    {Qt::Key_Minus, "-"},       {Qt::Key_Plus, "+"},         {Qt::Key_Equal, "="},
    {kKeyCaret, "^"},           {Qt::Key_Backslash, "\\"},   {Qt::Key_At, "@"},
    {Qt::Key_BracketLeft, "["}, {Qt::Key_Semicolon, ";"},    {Qt::Key_Colon, ":"},
    {Qt::Key_BracketRight, "]"}, {Qt::Key_Comma, ","},       {Qt::Key_Period, "."},
    {Qt::Key_Slash, "/"},
};

const TNamedKey kNamed[] = {
    {Qt::Key_Backspace, "Backspace"}, {Qt::Key_Return, "Return"}, {Qt::Key_Insert, "Insert"},
    {Qt::Key_Delete, "Delete"},       {Qt::Key_Up, "Up"},         {Qt::Key_Down, "Down"},
    {Qt::Key_Left, "Left"},           {Qt::Key_Right, "Right"},
};

const char* nameIn(const TNamedKey* first, const TNamedKey* last, int key)
{
    for (const TNamedKey* k = first; k != last; ++k)
        if (k->key == key)
            return k->name;
    return nullptr;
}

bool isLetterOrDigit(int key)
{
    return (key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z);
}

bool isFunctionKey(int key) { return key >= Qt::Key_F1 && key <= Qt::Key_F24; }

} // namespace

QString shortcutKeyName(int qtKey)
{
    // Qt's codes for these keys equal their ASCII values, so the code is the character itself:
    // Key_A is 0x41, which gives "A".
    if (isLetterOrDigit(qtKey))
        return QString(QChar(qtKey));
    // The function keys have consecutive codes, so Key_F5 - Key_F1 + 1 is 5 and the name is "F5".
    if (isFunctionKey(qtKey))
        return QStringLiteral("F") + QString::number(qtKey - Qt::Key_F1 + 1);
    if (const char* name = nameIn(std::begin(kPunctuation), std::end(kPunctuation), qtKey))
        return QString::fromLatin1(name);
    if (const char* name = nameIn(std::begin(kNamed), std::end(kNamed), qtKey))
        return QString::fromLatin1(name);
    return QString();
}

bool shiftCountsWithKey(int qtKey)
{
    return isLetterOrDigit(qtKey) || isFunctionKey(qtKey) ||
           nameIn(std::begin(kNamed), std::end(kNamed), qtKey);
}

} // namespace vemo
