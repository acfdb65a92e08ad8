/*
 * Shows the shortcut commands one category at a time and writes edited, cleared or reset bindings
 * straight into the shared shortcut store. The category list drives everything: its current row
 * picks a prefix, categoryEntries asks the store for the matching commands, and fillTable rebuilds
 * the table from them. The button handlers map the current table row back to a command by asking
 * for the same list again, so table and list must keep the same order. editShortcuts wraps the
 * dialog with a copy of the bindings, which is what makes Cancel work.
 */
#include "ui/dialogs/shortcuts/dialog_shortcut.h"

#include "core/ui_utils.h"
#include "ui/app/program_title.h"
#include "ui/dialogs/shortcuts/dialog_shortcut_input.h"
#include "ui/texts/accelerator_text.h"
#include "ui/texts/dialog_texts.h"
#include "ui/texts/layer_menu_texts.h"
#include "ui/texts/menu_texts.h"
#include "ui/texts/shortcut_texts.h"
#include "ui/widgets/dialog_glue.h"

#include <QtCore/QPointer>
#include <QtCore/QStringListModel>
#include <QtCore/QTimer>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListView>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>

using vemo::shortcutTexts;

namespace {

// One row of the category list: table(id) gives the visible name, prefix picks the commands. The
// position in kCategories is also the row number in the list view, so reordering the array moves
// name and prefix together.
struct TCategory {
    QString (*table)(int);
    int id;
    const char* prefix;
};

// Layer and Filter share the Layer menu's table.
const TCategory kCategories[] = {
    {vemo::menuFileTexts, 0, "File"},        {vemo::menuEditTexts, 0, "Edit"},
    {vemo::menuLayerTexts, 0, "Layer"},      {vemo::menuLayerTexts, 32, "Filter"},
    {vemo::menuSelectTexts, 0, "Select"},    {vemo::menuSnapTexts, 0, "Snap"},
    {vemo::menuColorTexts, 0, "Color"},      {vemo::dialogTexts, 2100, "Brush"},
    {vemo::menuViewTexts, 0, "View"},        {vemo::menuAnimationTexts, 0, "Anime"},
    {vemo::menuToolTexts, 0, "Tool"},
};

// Row of the File menu's text table that names the holder of the reserved combination.
constexpr int kFileCloseText = 9;

} // namespace

namespace vemo {

// For an ordinary holder, category "Edit" and title "Undo" give "Edit -> Undo". With reserved set,
// holder is not read at all; both halves come from the File menu's own texts, with accelerators
// and ellipses stripped.
QString shortcutHolderText(const ShortcutEntry& holder, bool reserved)
{
    if (reserved)
        return stripAcceleratorAndEllipsis(menuFileTexts(0)) + QStringLiteral(" -> ") +
               stripAcceleratorAndEllipsis(menuFileTexts(kFileCloseText));
    return holder.category + QStringLiteral(" -> ") + holder.title;
}

void traceShortcutDialog(QDialog& dialog, const char* name, std::initializer_list<const char*> parts)
{
    if (!startupTraceEnabled())
        return;
    // The lambda runs after this call has returned, so it keeps its own QString copies of the
    // names and a guarded pointer to the dialog.
    QPointer<QDialog> shown(&dialog);
    const QString title = QString::fromLatin1(name);
    QStringList names;
    for (const char* part : parts)
        names << QString::fromLatin1(part);
    // After the show has placed every child.
    QTimer::singleShot(0, &dialog, [shown, title, names] {
        if (!shown)
            return;
        for (const QString& part : names)
            if (const QWidget* w = shown->findChild<QWidget*>(part)) {
                // Global coordinates: an 80 by 24 button at (100, 200) is traced as
                // "80x24+100+200". Parts that findChild does not know are left out.
                const QPoint at = w->mapToGlobal(QPoint(0, 0));
                startupTrace(QStringLiteral("widget shortcut %1 visible=%2 %3x%4+%5+%6")
                                 .arg(part)
                                 .arg(w->isVisible() ? 1 : 0)
                                 .arg(w->width())
                                 .arg(w->height())
                                 .arg(at.x())
                                 .arg(at.y()));
            }
        // Written last, so the widget lines already stand in the trace when the dialog line
        // appears.
        startupTrace(QStringLiteral("dialog ") + title);
    });
}

bool editShortcuts(ShortcutManager& shortcuts, QWidget* parent)
{
    // Must be a copy taken before the dialog opens, since the dialog changes the store while it
    // runs.
    const std::vector<ShortcutEntry> backup = shortcuts.entries();
    DialogShortcut dialog(shortcuts, parent);
    if (dialog.exec() == QDialog::Accepted)
        return true;
    // Puts back each saved binding, which also undoes Initialize and any take-over made in the key
    // capture.
    for (const ShortcutEntry& e : backup)
        shortcuts.setBinding(e);
    return false;
}

} // namespace vemo

// Builds the widgets, connects them, then fills the table for the first category. The order
// matters: the handlers use the table, the note and the buttons, so the connections come after all
// of these exist.
DialogShortcut::DialogShortcut(vemo::ShortcutManager& shortcuts, QWidget* parent)
    : QDialog(parent), m_shortcuts(shortcuts)
{
    setObjectName(QStringLiteral("DialogShortcut"));
    vemo::removeContextHelpButton(this);
    setWindowTitle(shortcutTexts(vemo::kShortcutTextTitle));

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(2, 2, 2, 2);
    auto* row = new QHBoxLayout;
    outer->addLayout(row);

    QStringList names;
    for (const TCategory& c : kCategories)
        names << vemo::stripAccelerator(c.table(c.id));
    m_categories = new QListView(this);
    m_categories->setObjectName(QStringLiteral("ShortcutCategories"));
    m_categories->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_categories->setModel(new QStringListModel(names, m_categories));
    // fillTable reads the current index, so a category has to be current before the first fill.
    // Setting it before the connections keeps onCategory from running while m_table is still null.
    m_categories->setCurrentIndex(m_categories->model()->index(0, 0));
    row->addWidget(m_categories, 1);

    m_table = new QTableWidget(0, 2, this);
    m_table->setObjectName(QStringLiteral("ShortcutTable"));
    m_table->setHorizontalHeaderLabels(
        {shortcutTexts(vemo::kShortcutTextAction), shortcutTexts(vemo::kShortcutTextShortcut)});
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_table->verticalHeader()->hide();
    row->addWidget(m_table, 2);

    auto* buttons = new QVBoxLayout;
    m_edit = new QPushButton(shortcutTexts(vemo::kShortcutTextEdit), this);
    m_edit->setObjectName(QStringLiteral("ShortcutEdit"));
    m_clear = new QPushButton(shortcutTexts(vemo::kShortcutTextClear), this);
    m_clear->setObjectName(QStringLiteral("ShortcutClear"));
    m_init = new QPushButton(shortcutTexts(vemo::kShortcutTextInitialize), this);
    m_init->setObjectName(QStringLiteral("ShortcutInitialize"));
    // Return accepts the dialog, whichever of these has the focus.
    for (QPushButton* b : {m_edit, m_clear, m_init})
        b->setAutoDefault(false);
    buttons->addWidget(m_edit);
    buttons->addWidget(m_clear);
    buttons->addWidget(m_init);
    buttons->addStretch(1);
    row->addLayout(buttons, 1);

    m_reservedNote = new QLabel(this);
    m_reservedNote->setObjectName(QStringLiteral("ShortcutReservedNote"));
    m_reservedNote->setWordWrap(true);
    outer->addWidget(m_reservedNote);

    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    outer->addWidget(box);

    // Clicking another category can reach onCategory through both connections; the second call
    // just rebuilds the same rows.
    connect(m_categories, &QListView::clicked, this, &DialogShortcut::onCategory);
    // The keyboard moves through the categories too.
    connect(m_categories->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& index) { onCategory(index); });
    connect(m_table, &QTableWidget::clicked, this, &DialogShortcut::onTable);
    connect(m_table, &QTableWidget::currentCellChanged, this, &DialogShortcut::onCellChanged);
    connect(m_edit, &QPushButton::clicked, this, &DialogShortcut::onEdit);
    connect(m_clear, &QPushButton::clicked, this, &DialogShortcut::onClear);
    connect(m_init, &QPushButton::clicked, this, &DialogShortcut::onInit);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // No cell is current yet, so no change signal would set the buttons; the direct call starts
    // Edit and Clear disabled.
    fillTable();
    updateButtons();
}

QSize DialogShortcut::sizeHint() const
{
    return QSize(vemo::scaleUi(700), vemo::scaleUi(500));
}

void DialogShortcut::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    vemo::traceShortcutDialog(*this, "Shortcut", {"ShortcutTable", "ShortcutEdit"});
}

QStringList DialogShortcut::categoryPrefixes()
{
    QStringList prefixes;
    for (const TCategory& c : kCategories)
        prefixes << QString::fromLatin1(c.prefix);
    return prefixes;
}

// The modifier order is fixed, whatever order the keys were pressed in: key "S" with ctrl and
// shift gives "Ctrl+Shift+S". A cleared entry gives an empty text.
QString DialogShortcut::bindingText(const vemo::ShortcutEntry& entry)
{
    QString text;
    if (entry.ctrl)
        text += QStringLiteral("Ctrl+");
    if (entry.shift)
        text += QStringLiteral("Shift+");
    if (entry.alt)
        text += QStringLiteral("Alt+");
    return text + entry.key;
}

// Returns copies, so changing one has no effect until it goes through setBinding. Entry i belongs
// to table row i, because fillTable adds its rows from this same list. An invalid index becomes
// row -1, which the range check keeps away from kCategories.
std::vector<vemo::ShortcutEntry> DialogShortcut::categoryEntries() const
{
    const QModelIndex current = m_categories->currentIndex();
    const int row = current.isValid() ? current.row() : -1;
    const QString prefix = row >= 0 && row < int(std::size(kCategories))
                               ? QString::fromLatin1(kCategories[row].prefix)
                               : QString();
    std::vector<vemo::ShortcutEntry> entries;
    m_shortcuts.entriesWithPrefix(prefix, entries);
    return entries;
}

// Rebuilds table and note from the store. Emptying the table also drops the current cell, so
// callers either set it again or call updateButtons.
void DialogShortcut::fillTable()
{
    m_table->setRowCount(0);
    for (const vemo::ShortcutEntry& e : categoryEntries()) {
        const int row = m_table->rowCount();
        m_table->insertRow(row);
        auto* title = new QTableWidgetItem(e.title);
        auto* binding = new QTableWidgetItem(bindingText(e));
        // Cells are read-only, so bindings change only through the buttons and not by typing into
        // the table.
        for (QTableWidgetItem* item : {title, binding})
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        m_table->setItem(row, 0, title);
        m_table->setItem(row, 1, binding);
    }
    // Collected from the whole store rather than the chosen category, so a shadowed command is
    // reported whichever category is open. Ids without an entry are skipped.
    QStringList shadowed;
    for (const QString& id : m_shortcuts.reservedCollisions())
        if (const vemo::ShortcutEntry* e = m_shortcuts.entry(id))
            shadowed << vemo::shortcutHolderText(*e, false) + QStringLiteral(" (") + bindingText(*e) +
                            QLatin1Char(')');
    m_reservedNote->setText(shadowed.isEmpty()
                                ? QString()
                                : shortcutTexts(vemo::kShortcutTextTaken) + QStringLiteral(": ") +
                                      shadowed.join(QStringLiteral(", ")));
    m_reservedNote->setVisible(!shadowed.isEmpty());
}

// Edit and Clear act on the current row and need one; Initialize resets the whole store and stays
// enabled.
void DialogShortcut::updateButtons()
{
    const bool hasRow = m_table->currentRow() >= 0;
    m_edit->setEnabled(hasRow);
    m_clear->setEnabled(hasRow);
    m_init->setEnabled(true);
}

void DialogShortcut::onCategory(const QModelIndex&)
{
    fillTable();
    updateButtons();
}

void DialogShortcut::onTable(const QModelIndex&) {}

void DialogShortcut::onCellChanged(int, int, int, int)
{
    updateButtons();
}

// Runs the key capture on the current row's command and stores the result. A cancelled capture, or
// an accepted one with an empty key, stores nothing here.
void DialogShortcut::onEdit()
{
    const int row = m_table->currentRow();
    std::vector<vemo::ShortcutEntry> entries = categoryEntries();
    const bool valid = row >= 0 && row < int(entries.size());
    DialogShortcutInput input(m_shortcuts, this);
    if (valid)
        input.setEntry(entries[std::size_t(row)]);
    if (input.exec() != QDialog::Accepted || input.entry().key.isEmpty() || !valid)
        return;
    // Only the key and the modifiers are taken from the capture; the rest of the entry stays as
    // the store gave it. After Overwrite the store already holds this binding, and setting it
    // again changes nothing.
    vemo::ShortcutEntry& e = entries[std::size_t(row)];
    e.key = input.entry().key;
    e.ctrl = input.entry().ctrl;
    e.shift = input.entry().shift;
    e.alt = input.entry().alt;
    m_shortcuts.setBinding(e);
    fillTable();
    // The refill dropped the current row. Selecting it again keeps the user on the same command
    // and, through onCellChanged, enables Edit and Clear.
    m_table->setCurrentCell(row, 0);
}

// Unbinds the current row's command without asking.
void DialogShortcut::onClear()
{
    const int row = m_table->currentRow();
    std::vector<vemo::ShortcutEntry> entries = categoryEntries();
    if (row < 0 || row >= int(entries.size()))
        return;
    vemo::ShortcutEntry& e = entries[std::size_t(row)];
    e.key.clear();
    // The modifiers go with the key; a ctrl flag left behind would make bindingText show a bare
    // "Ctrl+".
    e.ctrl = e.shift = e.alt = false;
    m_shortcuts.setBinding(e);
    fillTable();
    m_table->setCurrentCell(row, 0);
}

// Resets the commands of every category, not just the one shown, once the user confirms.
// Cancelling the settings dialog afterwards still restores the earlier bindings through
// editShortcuts.
void DialogShortcut::onInit()
{
    QMessageBox question(QMessageBox::Question, QString(),
                         shortcutTexts(vemo::kShortcutTextRestoreDefaults),
                         QMessageBox::Ok | QMessageBox::Cancel, this);
    question.setObjectName(QStringLiteral("ShortcutRestoreQuestion"));
    if (question.exec() != QMessageBox::Ok)
        return;
    m_shortcuts.loadDefaults();
    // No row is selected again here, so updateButtons leaves Edit and Clear disabled until the
    // user picks one.
    fillTable();
    updateButtons();
}
