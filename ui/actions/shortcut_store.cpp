/*
 * Keeps one entry per command of the action table and moves bindings between defaults, edits and
 * an ini file. init fixes the list of entries; after that, defaults, edits and loaded records all
 * pass through setBinding, which writes only into entries that exist. Combinations are not checked
 * when they are set: conflicts and reserved keys are found by separate queries that compare key
 * and modifiers. A reserved combination therefore stays stored but renders as empty text until it
 * is dropped.
 */
#include "ui/actions/shortcut_store.h"

#include "core/ini_text.h"
#include "ui/actions/action_table.h"

#include <QtCore/QFile>

#include <algorithm>
#include <vector>

namespace vemo {

namespace {

// The rows that bind a key, in the order of the shortcut dialog and of the
// file's records: by their key place, the rows of one place (the Filter
// menu's) in row order.
const std::vector<const TActionRow*>& keyRows()
{
    // Built once, on first use. It holds pointers into the action table, so that table must stay
    // in place and unchanged for as long as the program runs.
    static const std::vector<const TActionRow*> rows = [] {
        std::vector<const TActionRow*> list;
        const TActionRow* all = actionRows();
        for (std::size_t i = 0; i < actionRowCount(); ++i)
            if (all[i].command)
                list.push_back(&all[i]);
        std::stable_sort(list.begin(), list.end(),
                         [](const TActionRow* a, const TActionRow* b) { return a->keyPlace < b->keyPlace; });
        return list;
    }();
    return rows;
}

// A file holds one record per command; more than a few times that is not a
// file this program wrote, and reading stops there.
constexpr int kMaxRecords = 4096;
// Key names are short ("Delete", "F12"); a longer text is no key.
constexpr int kMaxKeyLength = 32;
// 4 << 20 is 4,194,304 bytes, or 4 MiB.
constexpr qint64 kMaxShortcutFileBytes = 4 << 20;

// The title starts as the id, so a command without a registered title still has something to show.
ShortcutEntry entryOf(const QString& id)
{
    ShortcutEntry e;
    e.name = id;
    e.title = id;
    return e;
}

void appendPart(QString& text, const QString& part)
{
    text = text.isEmpty() ? part : text + QLatin1Char('+') + part;
}

// The modifiers must go along with the key, because isBound counts a lone modifier as a binding.
void unbind(ShortcutEntry& e)
{
    e.key.clear();
    e.ctrl = e.shift = e.alt = false;
}

} // namespace

ShortcutManager::ShortcutManager() { init(); }

QStringList ShortcutManager::commandIds()
{
    QStringList ids;
    for (const TActionRow* row : keyRows())
        ids << QString::fromLatin1(row->command);
    return ids;
}

// The entries must be in place before loadDefaults runs, since setBinding ignores names it cannot
// find. Calling this again also discards registered titles and categories, and any ShortcutEntry
// pointer taken earlier becomes invalid.
void ShortcutManager::init()
{
    m_entries.clear();
    for (const TActionRow* row : keyRows())
        m_entries.push_back(entryOf(QString::fromLatin1(row->command)));
    m_reserved.clear();
    // Ctrl+W is kept in its own list, so it never appears among the commands or in the saved file.
    ShortcutEntry close = entryOf(QStringLiteral("Researved::FileClose"));
    close.key = QStringLiteral("W");
    close.ctrl = true;
    m_reserved.push_back(close);
    loadDefaults();
}

void ShortcutManager::loadDefaults()
{
    // Rows without a default key are skipped below, so this is what leaves them unbound when the
    // defaults are restored over user bindings.
    clearAll();
    for (const TActionRow* row : keyRows()) {
        if (!row->defaultKey)
            continue;
        ShortcutEntry e = entryOf(QString::fromLatin1(row->command));
        e.key = QString::fromLatin1(row->defaultKey);
        // The modifiers are bit flags in one value; each mask leaves its bit or zero, which
        // converts to the bool.
        e.ctrl = row->defaultModifiers & kKeyCtrl;
        e.shift = row->defaultModifiers & kKeyShift;
        e.alt = row->defaultModifiers & kKeyAlt;
        setBinding(e);
    }
}

void ShortcutManager::clearAll()
{
    for (ShortcutEntry& e : m_entries)
        unbind(e);
}

// The pointer leads into m_entries and holds only until that vector is refilled.
ShortcutEntry* ShortcutManager::find(const QString& id)
{
    for (ShortcutEntry& e : m_entries)
        if (e.name == id)
            return &e;
    return nullptr;
}

const ShortcutEntry* ShortcutManager::entry(const QString& id) const
{
    for (const ShortcutEntry& e : m_entries)
        if (e.name == id)
            return &e;
    return nullptr;
}

void ShortcutManager::setTitles(const QString& id, const QString& title, const QString& category)
{
    if (ShortcutEntry* e = find(id)) {
        e->title = title;
        e->category = category;
    }
}

// Only key and modifiers are copied; title and category stay. Two commands can end up with the
// same combination, so a caller that wants them unique asks findConflict first.
void ShortcutManager::setBinding(const ShortcutEntry& record)
{
    if (ShortcutEntry* e = find(record.name)) {
        e->key = record.key;
        e->ctrl = record.ctrl;
        e->shift = record.shift;
        e->alt = record.alt;
    }
}

void ShortcutManager::clearBinding(const QString& id)
{
    for (ShortcutEntry& e : m_entries)
        if (e.name == id)
            unbind(e);
}

namespace {

// found is written only on a match. An unbound record equals the first unbound entry, and a record
// already stored can match itself, so callers need to allow for both.
bool firstWithBinding(const std::vector<ShortcutEntry>& list, const ShortcutEntry& record,
                      ShortcutEntry& found)
{
    for (const ShortcutEntry& e : list) {
        if (e.sameBinding(record)) {
            found = e;
            return true;
        }
    }
    return false;
}

} // namespace

bool ShortcutManager::findConflict(const ShortcutEntry& record, ShortcutEntry& found) const
{
    return firstWithBinding(m_entries, record, found);
}

bool ShortcutManager::findReserved(const ShortcutEntry& record, ShortcutEntry& found) const
{
    return firstWithBinding(m_reserved, record, found);
}

// Appends to out without emptying it, so results of several prefixes can be gathered in one list.
void ShortcutManager::entriesWithPrefix(const QString& prefix,
                                        std::vector<ShortcutEntry>& out) const
{
    for (const ShortcutEntry& e : m_entries)
        if (e.name.startsWith(prefix))
            out.push_back(e);
}

QString ShortcutManager::shortcutText(const QString& id) const
{
    const ShortcutEntry* e = entry(id);
    ShortcutEntry reserved;
    if (!e || findReserved(*e, reserved))
        return QString();
    // Parts are joined in the fixed order Ctrl, Shift, Alt, key. Ctrl with the key "+" gives
    // "Ctrl", then "Ctrl++"; F5 alone gives "F5" with no leading plus.
    QString text;
    if (e->ctrl)
        appendPart(text, QStringLiteral("Ctrl"));
    if (e->shift)
        appendPart(text, QStringLiteral("Shift"));
    if (e->alt)
        appendPart(text, QStringLiteral("Alt"));
    // A modifier without a key still shows its "+" ("Ctrl+").
    if (!text.isEmpty() || !e->key.isEmpty())
        text = text.isEmpty() ? e->key : text + QLatin1Char('+') + e->key;
    return text;
}

QStringList ShortcutManager::reservedCollisions() const
{
    QStringList names;
    ShortcutEntry reserved;
    for (const ShortcutEntry& e : m_entries)
        if (e.isBound() && findReserved(e, reserved))
            names << e.name;
    return names;
}

QStringList ShortcutManager::dropReservedBindings()
{
    // The names are collected before anything is cleared, because a cleared entry no longer counts
    // as a collision.
    const QStringList names = reservedCollisions();
    for (const QString& name : names)
        clearBinding(name);
    return names;
}

bool ShortcutManager::save(const QString& path) const
{
    // The whole file is ours: nothing of the old one is read or kept.
    QMap<QString, QVariant> values;
    // Records are numbered from 0 without gaps, as load stops at the first missing number. The
    // number is only a position: load matches by id, so a change in command order does not
    // misplace bindings.
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        const ShortcutEntry& e = m_entries[i];
        const QString prefix = QString::number(i) + QLatin1Char('/');
        values.insert(prefix + QStringLiteral("id"), e.name);
        values.insert(prefix + QStringLiteral("key"), e.key);
        values.insert(prefix + QStringLiteral("ctrl"), e.ctrl);
        values.insert(prefix + QStringLiteral("shift"), e.shift);
        values.insert(prefix + QStringLiteral("alt"), e.alt);
    }
    return writeIniSettingsFile(path, values, kIniUtf8);
}

void ShortcutManager::load(const QString& path)
{
    if (!QFile::exists(path))
        return;
    // Read as plain text: a settings reader would take a key such as
    // "@Invalid()" for none and build whatever "@Variant(...)" describes.
    vemo::CIniText ini;
    if (!ini.readFile(path, kMaxShortcutFileBytes))
        return;
    // Comes after the read has succeeded, so an unreadable file leaves the current bindings alone.
    // From here on, a command the file does not mention ends up unbound, not on its default.
    clearAll();
    for (int i = 0; i < kMaxRecords; ++i) {
        const QString prefix = QString::number(i) + QLatin1Char('/');
        const QVariant id = ini.value(prefix + QStringLiteral("id"));
        // Tests that the key is present, not that it has text, so an empty id does not end the
        // reading.
        if (!ini.contains(prefix + QStringLiteral("id")))
            break;
        ShortcutEntry record = entryOf(id.toString());
        record.key = ini.value(prefix + QStringLiteral("key")).toString();
        if (record.key.size() > kMaxKeyLength)
            continue; // no key of ours: the command stays unbound
        // A missing modifier key reads as not pressed.
        record.ctrl = ini.value(prefix + QStringLiteral("ctrl"), false).toBool();
        record.shift = ini.value(prefix + QStringLiteral("shift"), false).toBool();
        record.alt = ini.value(prefix + QStringLiteral("alt"), false).toBool();
        // Ids that match no command are dropped here, and when an id occurs twice the later record
        // wins.
        setBinding(record);
    }
}

} // namespace vemo
