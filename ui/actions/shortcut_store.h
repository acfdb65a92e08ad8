// The keyboard shortcut store: one entry per shortcut command with its
// binding (one key plus Ctrl, Shift and Alt), the default bindings, the
// reserved combination no command may hold, and the Shortcut.ini file.
//
// Asking for a binding never changes it: a binding that collides with a
// reserved key renders as no key, and the collisions are reported by
// reservedCollisions so the shortcut dialog can tell the user; only an
// explicit dropReservedBindings clears them.
#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <vector>

namespace vemo {

struct ShortcutEntry {
    QString name;     // the command id, compared exactly
    QString category; // the group's title; empty until titles are registered
    QString title;    // equal to name until titles are registered
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
    QString key;      // "N", "F5", "Delete", "["; empty: no binding

    bool isBound() const { return !key.isEmpty() || ctrl || shift || alt; }
    bool sameBinding(const ShortcutEntry& other) const
    {
        return key == other.key && ctrl == other.ctrl && shift == other.shift && alt == other.alt;
    }
};

class ShortcutManager {
public:
    ShortcutManager(); // the full command list with the default bindings

    // Empties the lists, then the commands and the defaults.
    void init();
    void loadDefaults();
    void clearAll();

    void setTitles(const QString& id, const QString& title, const QString& category);
    // The first entry of the record's name takes its key and modifiers.
    void setBinding(const ShortcutEntry& record);
    void clearBinding(const QString& id);

    // The first entry (of the commands, or of the reserved list) holding the
    // record's combination.
    bool findConflict(const ShortcutEntry& record, ShortcutEntry& found) const;
    bool findReserved(const ShortcutEntry& record, ShortcutEntry& found) const;
    void entriesWithPrefix(const QString& prefix, std::vector<ShortcutEntry>& out) const;

    // The binding as text, modifiers and key joined by "+" ("Ctrl+Shift+N",
    // "Ctrl++"); empty for an unknown id, an unbound command, or a binding
    // that a reserved key shadows.
    QString shortcutText(const QString& id) const;
    // The commands whose binding a reserved key shadows, in command order.
    QStringList reservedCollisions() const;
    // Clears those bindings; returns the commands it cleared.
    QStringList dropReservedBindings();

    const std::vector<ShortcutEntry>& entries() const { return m_entries; }
    const ShortcutEntry* entry(const QString& id) const;

    // Writes every entry, bound or not, replacing the file's keys. False when
    // the file could not be written.
    bool save(const QString& path) const;
    // Without a file nothing changes. Otherwise every binding goes, then the
    // records 0, 1, ... are read until the first gap; ids that are not
    // commands and records with an over-long key text are skipped.
    void load(const QString& path);

    // The command ids in command order (141).
    static QStringList commandIds();

private:
    ShortcutEntry* find(const QString& id);

    std::vector<ShortcutEntry> m_entries;
    std::vector<ShortcutEntry> m_reserved;
};

} // namespace vemo
