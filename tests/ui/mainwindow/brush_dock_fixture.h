// A main window whose brush dock shows its first brush, a private folder
// for the files a test makes, and message boxes caught instead of shown.
#pragma once

#include "main_window_fixture.h"

#include "brush/brush_info.h"
#include "core/ui_utils.h"
#include "formats/kvp/brush_file.h"
#include "ui/actions/action_registry.h"
#include "ui/app/data_paths.h"
#include "ui/panels/brushes/brush_list_data.h"
#include "ui/panels/brushes/widget_brush.h"
#include "ui/panels/brushes/widget_brush_list.h"
#include "ui/texts/message_box.h"

#include <QtCore/QFile>
#include <QtWidgets/QAction>

#include <string>
#include <vector>

namespace mwtest {

struct TMessage {
    QMessageBox::Icon icon;
    QString text;
};

class BrushDockFixture : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        ASSERT_TRUE(files.isValid());
        dock = window->findChild<WidgetBrush*>();
        ASSERT_TRUE(dock);
        list = dock->brushList()->list();
        paths = makeDataPaths(standardDataFolder());
        vemo::setMessageBoxHook([this](QMessageBox::Icon icon, const QString& text, QMessageBox::StandardButtons) {
            messages.push_back({icon, text});
            return icon == QMessageBox::Question ? reply : QMessageBox::Ok;
        });
        ASSERT_TRUE(dock->brushList()->selectBrush(0));
    }
    void TearDown() override
    {
        vemo::setMessageBoxHook({});
        MainWindowFixture::TearDown();
    }

    QAction* action(const char* id) const { return window->actionRegistry()->action(QLatin1String(id)); }
    QString file(const char* name) const { return files.filePath(QLatin1String(name)); }

    // Writes the brush file kvb (in the private folder) of a brush named
    // name; with a script file name, of a script brush carrying that script,
    // which sits in the script folder only while the file is written.
    QString writeBrushFile(const char* kvb, const std::wstring& name, const char* script = nullptr)
    {
        vemo::CBrushInfo brush;
        brush.name = name;
        const QString scriptPath = QString::fromStdWString(vemo::brushScriptFolder()) + QLatin1String(script);
        if (script) {
            QFile out(scriptPath);
            EXPECT_TRUE(out.open(QIODevice::WriteOnly));
            out.write("function main(x, y, p) end\n");
            out.close();
            brush.setScriptKind();
            brush.options.setScriptFile(QString::fromLatin1(script).toStdWString());
        }
        const QString path = file(kvb);
        EXPECT_TRUE(vemo::exportBrushFile(path.toStdWString(), brush, paths.brushBitmap.toStdWString(),
                                          paths.brushTexture.toStdWString()));
        if (script)
            QFile::remove(scriptPath);
        return path;
    }

    QTemporaryDir files;
    WidgetBrush* dock = nullptr;
    CBrushListData* list = nullptr;
    DataPaths paths;
    std::vector<TMessage> messages;
    // What the user answers a question box with.
    QMessageBox::StandardButton reply = QMessageBox::No;
};

} // namespace mwtest
