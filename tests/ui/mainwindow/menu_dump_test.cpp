// Every menu row of the main window written out, one line a row: its menu,
// place, text, keys, tick and enabled state, then the docks the Window
// menu's rows show and hide. Two starts, one without a document and one
// with a 640 x 480 document made by File > New; each read once after the
// refresh a key press runs (the rows a key reaches) and once with each menu
// refreshed as it opens (what a person sees). The lines are compared with
// data/menu_dump.txt, so a change of any row's text, key, place or rule
// shows as the lines it changes.
//
// After an intended change, write the file again and read its diff:
//   MARROWLARK_WRITE_MENU_DUMP=1 ctest -R 'ui/mainwindow.MenuDump'
#include "_manga/manga_doc.h"
#include "ui/actions/action_registry.h"
#include "ui/app/data_paths.h"
#include "ui/app/dock_table.h"
#include "ui/app/program_title.h"
#include "ui/canvas/widget_canvas.h"
#include "ui/dialogs/new_canvas/dialog_new.h"
#include "ui/dialogs/new_canvas/widget_new_standard.h"
#include "ui/mainwindow/main_window.h"
#include "ui/texts/language_setting.h"
#include "support/unity_id.h"
#include "ui/ui_test_app.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QLocale>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDockWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QTabWidget>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {
namespace {

const char* const kExpectedFile = MARROWLARK_TEST_SOURCE "/ui/mainwindow/data/menu_dump.txt";
const char* const kWriteVariable = "MARROWLARK_WRITE_MENU_DUMP";

QString plain(QString text)
{
    return text.remove(QLatin1Char('&'));
}

// The Style submenu lists the styles this machine's Qt has: only Qt's own
// and the program's are the same everywhere.
bool machineStyleRow(const QAction& row)
{
    if (!row.objectName().startsWith(QLatin1String("action_WindowStyle_")))
        return false;
    static const QStringList kEverywhere{QStringLiteral("Default"), QStringLiteral("Windows"),
                                         QStringLiteral("Fusion"), QStringLiteral("Fusion Dark")};
    return !kEverywhere.contains(row.data().toString());
}

QString keysOf(const QAction& row)
{
    QStringList keys;
    for (const QKeySequence& key : row.shortcuts())
        keys << key.toString(QKeySequence::PortableText);
    return keys.join(QStringLiteral(", "));
}

QString stateOf(const QAction& row)
{
    QString line = row.isCheckable() ? (row.isChecked() ? QStringLiteral("[x]") : QStringLiteral("[ ]"))
                                     : QStringLiteral("-");
    line += row.isEnabled() ? QStringLiteral(" | enabled") : QStringLiteral(" | disabled");
    if (!row.isVisible())
        line += QStringLiteral(" | hidden");
    return line;
}

// The rows of menu under path, each submenu's rows after its own row; with
// open, each menu's aboutToShow runs first, as when it opens.
void dumpMenu(QMenu& menu, const QString& prefix, const QString& path, bool open, QStringList& out)
{
    if (open)
        QMetaObject::invokeMethod(&menu, "aboutToShow");
    int place = 0;
    for (QAction* row : menu.actions()) {
        if (machineStyleRow(*row))
            continue;
        const QString head = QStringLiteral("%1 | %2 | %3 | ").arg(prefix, path).arg(place++, 2, 10, QLatin1Char('0'));
        if (row->isSeparator()) {
            out << head + QStringLiteral("----") + (row->isVisible() ? QString() : QStringLiteral(" | hidden"));
            continue;
        }
        const QString kind = row->menu() ? QStringLiteral("menu ") : QString();
        out << head + kind + row->text() + QStringLiteral(" | ") + keysOf(*row) + QStringLiteral(" | ") + stateOf(*row);
        if (QMenu* sub = row->menu())
            dumpMenu(*sub, prefix, path + QLatin1Char('/') + plain(row->text()), open, out);
    }
}

void dumpMenuBar(MainWindow& window, const QString& prefix, bool open, QStringList& out)
{
    for (QAction* top : window.menuBar()->actions())
        if (QMenu* menu = top->menu())
            dumpMenu(*menu, prefix, plain(menu->title()), open, out);
}

// Each dock of the dock table: whether it shows, and the Window rows that
// show and hide it, found by running each of the menu's ticked rows twice
// (which leaves every dock as it was).
void dumpDocks(MainWindow& window, const QString& prefix, QStringList& out)
{
    std::vector<QDockWidget*> docks;
    for (std::size_t i = 0; i < vemo::dockEntryCount(); ++i)
        docks.push_back(window.findChild<QDockWidget*>(QLatin1String(vemo::dockEntries()[i].dock)));
    auto shown = [&] {
        std::vector<bool> s;
        for (QDockWidget* dock : docks)
            s.push_back(dock && dock->isVisible());
        return s;
    };
    const std::vector<bool> before = shown();
    std::vector<QStringList> rowsOf(docks.size());
    auto* windowMenu = window.menuBar()->findChild<QMenu*>(QStringLiteral("menu_Window"));
    const QList<QAction*> rows = windowMenu ? windowMenu->actions() : QList<QAction*>();
    for (int r = 0; r < rows.size(); ++r) {
        QAction* row = rows[r];
        if (row->isSeparator() || row->menu() || !row->isCheckable() || !row->isEnabled())
            continue;
        row->trigger();
        const std::vector<bool> after = shown();
        row->trigger();
        for (std::size_t d = 0; d < docks.size(); ++d)
            if (after[d] != before[d])
                rowsOf[d] << QStringLiteral("Window %1 %2").arg(r, 2, 10, QLatin1Char('0')).arg(row->text());
    }
    EXPECT_EQ(shown(), before);
    for (std::size_t d = 0; d < docks.size(); ++d) {
        const vemo::TDockEntry& entry = vemo::dockEntries()[d];
        QString line = QStringLiteral("%1 | dock | %2 | ").arg(prefix, QLatin1String(entry.dock));
        if (!docks[d]) {
            out << line + QStringLiteral("missing");
            continue;
        }
        out << line + docks[d]->windowTitle() + QStringLiteral(" | ")
                   + (before[d] ? QStringLiteral("shown") : QStringLiteral("hidden")) + QStringLiteral(" | ")
                   + QLatin1String(entry.visibleKey)
                   + (entry.followsShowHide ? QStringLiteral(" | hides with Show/Hide")
                                            : QStringLiteral(" | stays at Show/Hide"))
                   + QStringLiteral(" | ") + (rowsOf[d].isEmpty() ? QStringLiteral("no row") : rowsOf[d].join(QStringLiteral(", ")));
    }
}

// A start over folders of its own and English texts: the window shown, and
// with a document, File > New's dialog given 640 x 480 and accepted.
QStringList dumpOfAStart(const QString& name, bool withDocument)
{
    QStringList out;
    QTemporaryDir root;
    EXPECT_TRUE(root.isValid());
    uitest::application();
    const char* const variables[] = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"};
    std::vector<std::optional<QByteArray>> saved;
    for (const char* variable : variables) {
        saved.push_back(qEnvironmentVariableIsSet(variable) ? std::optional(qgetenv(variable)) : std::nullopt);
        const QString folder = root.filePath(QString::fromLatin1(variable));
        QDir().mkpath(folder);
        qputenv(variable, folder.toUtf8());
    }
    const QLocale savedLocale;
    // English chosen in the language setting, where the window will read
    // it (its data folder goes by the names the window gives the program).
    QCoreApplication::setOrganizationName(productName());
    QCoreApplication::setApplicationName(productName());
    EXPECT_TRUE(vemo::writeLanguageSetting(vemo::languageSettingsFile(standardDataFolder()),
                                           vemo::kLanguageSettingEnglish));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    auto window = std::make_unique<MainWindow>();
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    if (withDocument) {
        bool dialogSeen = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<DialogNew*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            dialogSeen = true;
            dialog->tabs()->setCurrentIndex(DialogNew::kTabStandard);
            dialog->standardPage()->setPixelWidth(640);
            dialog->standardPage()->setPixelHeight(480);
            QTest::keyClick(dialog, Qt::Key_Return);
        });
        window->actionRegistry()->action(QStringLiteral("action_FileNew"))->trigger();
        EXPECT_TRUE(dialogSeen);
        const std::vector<WidgetCanvas*> canvases = window->canvasWindows();
        EXPECT_EQ(canvases.size(), 1u);
        if (!canvases.empty()) {
            EXPECT_EQ(canvases.front()->document()->width(), 640);
            EXPECT_EQ(canvases.front()->document()->height(), 480);
        }
    }
    QCoreApplication::processEvents();
    // The refresh before a key first: what a key reaches is what that one
    // refresh leaves, before any menu has opened.
    window->refreshAllMenus();
    dumpMenuBar(*window, name + QStringLiteral(" | after a key"), false, out);
    dumpMenuBar(*window, name + QStringLiteral(" | menus opened"), true, out);
    dumpDocks(*window, name, out);
    window.reset();
    QLocale::setDefault(savedLocale);
    for (std::size_t i = 0; i < saved.size(); ++i) {
        if (saved[i])
            qputenv(variables[i], *saved[i]);
        else
            qunsetenv(variables[i]);
    }
    return out;
}

QStringList readLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

// The lines that differ, as a unified diff without context: "-" for the
// expected file's, "+" for this build's, each hunk headed by its lines.
QString differences(const QStringList& expected, const QStringList& actual)
{
    int start = 0;
    while (start < expected.size() && start < actual.size() && expected[start] == actual[start])
        ++start;
    int endE = expected.size();
    int endA = actual.size();
    while (endE > start && endA > start && expected[endE - 1] == actual[endA - 1]) {
        --endE;
        --endA;
    }
    const int n = endE - start;
    const int m = endA - start;
    // The longest common run of the differing middle; a middle too large to
    // match is shown whole.
    std::vector<std::vector<int>> common;
    if (std::int64_t(n) * m <= 16'000'000) {
        common.assign(n + 1, std::vector<int>(m + 1, 0));
        for (int i = n - 1; i >= 0; --i)
            for (int j = m - 1; j >= 0; --j)
                common[i][j] = expected[start + i] == actual[start + j]
                                   ? common[i + 1][j + 1] + 1
                                   : std::max(common[i + 1][j], common[i][j + 1]);
    }
    QStringList out;
    QStringList hunk;
    int hunkE = 0;
    int hunkA = 0;
    auto flush = [&] {
        if (hunk.isEmpty())
            return;
        out << QStringLiteral("@@ expected line %1, this build's line %2 @@").arg(hunkE + 1).arg(hunkA + 1);
        out << hunk;
        hunk.clear();
    };
    int i = 0;
    int j = 0;
    while (i < n || j < m) {
        if (i < n && j < m && expected[start + i] == actual[start + j]) {
            flush();
            ++i;
            ++j;
            continue;
        }
        if (hunk.isEmpty()) {
            hunkE = start + i;
            hunkA = start + j;
        }
        const bool takeExpected =
            j >= m || (i < n && (common.empty() || common[i + 1][j] >= common[i][j + 1]));
        if (takeExpected)
            hunk << QLatin1Char('-') + expected[start + i++];
        else
            hunk << QLatin1Char('+') + actual[start + j++];
    }
    flush();
    return out.join(QLatin1Char('\n'));
}

TEST(MenuDump, EveryRowShowsTheTextKeyPlaceAndStateItAlwaysHas)
{
    QStringList dump = dumpOfAStart(QStringLiteral("no document"), false);
    dump << dumpOfAStart(QStringLiteral("one document"), true);
    ASSERT_GT(dump.size(), 100);

    const QString path = QString::fromUtf8(kExpectedFile);
    if (qEnvironmentVariableIntValue(kWriteVariable) == 1) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) << path.toStdString();
        file.write((dump.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
        ASSERT_TRUE(file.flush());
        std::printf("menu dump written to %s\n", qPrintable(path));
        return;
    }
    const QStringList expected = readLines(path);
    ASSERT_FALSE(expected.isEmpty()) << "no menu dump at " << path.toStdString() << "; write it with " << kWriteVariable
                                     << "=1";
    if (expected != dump)
        ADD_FAILURE() << "The menus differ from " << path.toStdString() << ":\n"
                      << differences(expected, dump).toStdString() << "\n"
                      << "If the change is intended, write the file again with " << kWriteVariable
                      << "=1 ctest -R 'ui/mainwindow.MenuDump' (or run the test binary with it) and check its diff.";
}

} // namespace
} // namespace MARROWLARK_UNITY_ID
