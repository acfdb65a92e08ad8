// The brush-script editor: the colours of a script's words, the parameter
// panel over a script brush's options, and the script's files (the
// temporary script, imports, saves and drops).
#include "brush/brush_info.h"
#include "core/ui_utils.h"
#include "support/unity_id.h"
#include "ui/dialogs/brush_script/code_editor.h"
#include "ui/dialogs/brush_script/dialog_bs.h"
#include "ui/dialogs/brush_script/highlighter_bs.h"
#include "ui/dialogs/brush_script/widget_bs_param.h"
#include "ui/texts/message_box.h"
#include "ui/ui_test_app.h"

#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QMimeData>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>
#include <QtGui/QDropEvent>
#include <QtGui/QTextBlock>
#include <QtGui/QTextDocument>
#include <QtGui/QTextLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSlider>

#include <sys/stat.h>

#include <vector>

// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {
namespace {

namespace {

// Lies below the class numbers, which tokenAt counts from 0, so it cannot be mistaken for a real
// class.
constexpr int kNone = -1;

// The class whose format covers the character at position of the one-line
// document, kNone when no rule coloured it.
int tokenAt(const HighlighterBS& highlighter, const QTextDocument& document, int position)
{
    // There is no break in either loop, so the last match wins. If two ranges cover the position,
    // the later one decides; if two classes share colour and weight, the higher number is
    // returned.
    int token = kNone;
    for (const QTextLayout::FormatRange& range : document.firstBlock().layout()->formats())
        if (position >= range.start && position < range.start + range.length)
            for (int t = 0; t < kBsTokenClassCount; ++t)
                if (range.format.foreground() == highlighter.format(TBsTokenClass(t)).foreground() &&
                    range.format.fontWeight() == highlighter.format(TBsTokenClass(t)).fontWeight())
                    token = t;
    return token;
}

} // namespace

// The rows fix the highlighter's exact rules. Words match whole and by case, and a bs_ prefix
// alone is not enough: bs_canvas_zoom stays plain. The string colour runs from the first double
// quote of a line to the last, so the comma between "a" and "b" counts as string, while single
// quotes start none. A -- begins a comment even between quotes.
TEST(HighlighterBS, ColoursEachWordByItsClass)
{
    uitest::application();
    const struct {
        const char* line;
        const char* word; // its first occurrence in the line is looked at
        int token;
    } cases[] = {
        {"function main( x, y, p )", "main", kBsTokenApi},
        {"function main( x, y, p )", "function", kBsTokenKeyword},
        {"  local w = bs_width_max()", "bs_width_max", kBsTokenApi},
        {"  local w = bs_width_max()", "local", kBsTokenKeyword},
        {"  w = bs_widthX + ending + endless", "bs_widthX", kNone},
        {"  w = bs_widthX + ending + endless", "ending", kNone},
        {"  w = bs_widthX + ending + endless", "endless", kNone},
        {"Main END", "Main", kNone},
        {"Main END", "END", kNone},
        {"  x = math.floor( y )", "math.floor", kBsTokenLibrary},
        {"  x = math_abs( y )", "math_abs", kBsTokenLibrary},
        {"  x = math.log10( y )", "math.log10", kBsTokenLibrary},
        {"  x = bs_canvas_zoom()", "bs_canvas_zoom", kNone},
        {"  bs_debug_log( \"a\", \"b\" )", ",", kBsTokenString},
        {"  bs_debug_log( \"a\", \"b\" )", "bs_debug_log", kBsTokenApi},
        {"  s = \"if main then\"", "main", kBsTokenString},
        {"  s = 'if'", "if", kBsTokenKeyword},
        {"  x = 1 -- main end", "main", kBsTokenComment},
        {"  s = \"a -- b\" .. end", "end", kBsTokenComment},
        {"--[[ long", "long", kBsTokenComment},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.line) + " / " + c.word);
        QTextDocument document;
        HighlighterBS highlighter(&document);
        const QString line = QString::fromUtf8(c.line);
        document.setPlainText(line);
        // Formats the block at once. The test runs no event loop, so it cannot rely on a
        // highlighting pass that Qt has queued for later.
        highlighter.rehighlight();
        const int at = line.indexOf(QString::fromUtf8(c.word));
        // A word missing from its line would give -1, which no range covers. tokenAt would then
        // return kNone, and a row expecting kNone would pass without testing anything.
        ASSERT_GE(at, 0);
        EXPECT_EQ(tokenAt(highlighter, document, at), c.token);
    }
}

TEST(HighlighterBS, ALongCommentColoursOnlyItsFirstLine)
{
    uitest::application();
    QTextDocument document;
    HighlighterBS highlighter(&document);
    document.setPlainText(QStringLiteral("--[[ first\nend ]]"));
    highlighter.rehighlight();
    // The comment opened on the first line is not carried over: "end" at column 0 of this second
    // block must have the keyword colour although "]]" comes only after it.
    const QTextBlock second = document.firstBlock().next();
    bool keyword = false;
    for (const QTextLayout::FormatRange& range : second.layout()->formats())
        keyword |= range.start == 0 && range.format.foreground() == highlighter.format(kBsTokenKeyword).foreground();
    EXPECT_TRUE(keyword);
}

TEST(CodeEditor, TheGutterGrowsWithTheDigitsOfTheLineCount)
{
    uitest::application();
    CodeEditor editor;
    const int nine = editor.fontMetrics().horizontalAdvance(QLatin1Char('9'));
    // An empty document still has one line, so the gutter starts at one digit plus 3 pixels. Nine
    // lines keep that width, and the tenth makes it two digits plus 3.
    EXPECT_EQ(editor.lineNumberAreaWidth(), nine + 3);
    editor.setPlainText(QStringLiteral("1\n2\n3\n4\n5\n6\n7\n8\n9"));
    EXPECT_EQ(editor.lineNumberAreaWidth(), nine + 3);
    editor.appendPlainText(QStringLiteral("10"));
    EXPECT_EQ(editor.lineNumberAreaWidth(), 2 * nine + 3);
}

namespace {

vemo::CBrushInfo scriptBrush()
{
    vemo::CBrushInfo brush;
    brush.setScriptKind();
    vemo::CBrushOptions& o = brush.options;
    o.count = 3;
    const struct {
        const wchar_t* name;
        int min, max, value;
    } params[] = {{L"Opacity by Pressure", 0, 1, 1}, {L"Two", 0, 2, 2}, {L"Spread", 10, 50, 30}};
    for (int i = 0; i < 3; ++i) {
        o.label[i] = params[i].name;
        o.min[i] = params[i].min;
        o.max[i] = params[i].max;
        o.value[i] = params[i].value;
    }
    // Slot 5 lies beyond count (3), so its value is set but not declared. The panel must go by
    // count and keep that row hidden.
    o.value[5] = 77;
    return brush;
}

} // namespace

TEST(WidgetBSParam, ShowsTheDeclaredParametersAndWritesThemBack)
{
    uitest::application();
    WidgetBSParam panel;
    vemo::CBrushInfo brush = scriptBrush();
    // The slider holds whole numbers, so 10.7 is shown as 10. The fraction makes it visible later
    // whether the panel wrote its rounded value back into R.
    brush.R = 10.7;
    panel.setFromBrush(brush);
    EXPECT_EQ(panel.widthSlider()->value(), 10);
    EXPECT_TRUE(panel.title()->text().startsWith(QStringLiteral("bs_lang() == \"")));
    // 0..1 is a check box, 0..2 a slider.
    EXPECT_FALSE(panel.rowCheck(0)->isHidden());
    // isHidden() asks about the row's own state. The panel is never shown here, so isVisible()
    // would be false for the rows in use as well.
    EXPECT_TRUE(panel.rowSlider(0)->isHidden());
    EXPECT_TRUE(panel.rowCheck(0)->isChecked());
    EXPECT_TRUE(panel.rowCheck(1)->isHidden());
    EXPECT_EQ(panel.rowSlider(1)->value(), 2);
    EXPECT_EQ(panel.rowSlider(2)->minimum(), 10);
    EXPECT_EQ(panel.rowSlider(2)->maximum(), 50);
    EXPECT_EQ(panel.rowSlider(2)->value(), 30);
    EXPECT_EQ(panel.rowName(2)->text(), QStringLiteral("Spread"));
    for (int i = 3; i < WidgetBSParam::kRowCount; ++i) {
        EXPECT_TRUE(panel.rowName(i)->isHidden()) << i;
        EXPECT_TRUE(panel.rowSlider(i)->isHidden()) << i;
        EXPECT_TRUE(panel.rowValue(i)->isHidden()) << i;
    }

    // One change for each kind of control: unchecking must store 0, the slider's 45 goes in as it
    // is, and the width goes to curR.
    panel.rowCheck(0)->setChecked(false);
    panel.rowSlider(2)->setValue(45);
    panel.widthSlider()->setValue(25);
    panel.applyToBrush(brush);
    EXPECT_EQ(brush.options.value[0], 0);
    EXPECT_EQ(brush.options.value[2], 45);
    EXPECT_DOUBLE_EQ(brush.curR, 25.0);
    // R keeps its 10.7 although the width slider was moved to 25. Applying the panel changes the
    // current width only, not the brush's own one.
    EXPECT_DOUBLE_EQ(brush.R, 10.7);
    EXPECT_EQ(brush.options.count, 3);

    // Widths outside the slider's range are pulled to its ends: 0.5 is shown as 1 and 350 as 200.
    for (const std::pair<double, int>& width : {std::pair<double, int>{0.5, 1}, {350.0, 200}}) {
        brush.R = width.first;
        panel.setFromBrush(brush);
        EXPECT_EQ(panel.widthSlider()->value(), width.second) << width.first;
    }
}

namespace {

struct TMessage {
    QMessageBox::Icon icon;
    QString text;
};

// Runs a DialogBS on two temporary folders, with hooks in place of the file chooser and the
// message boxes, so that nothing waits for a user. A test sets answerPath and answer before it
// triggers an action, then reads asks and messages. WithApplication is a base class, so it is
// constructed before the members and before SetUp creates a widget.
class BrushScriptEditor : public ::testing::Test, uitest::WithApplication {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes the framework skip the test body, so no test runs without
        // its folders.
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(outside.isValid());
        // The trailing slash is needed because file names are appended to this string directly, as
        // in scriptFolder + "dots.bs".
        scriptFolder = folder.path() + QLatin1Char('/');
        settings = std::make_unique<QSettings>(outside.filePath(QStringLiteral("Config.ini")), QSettings::IniFormat);
        // The dialog gets a function rather than a brush, so a test can point current at another
        // brush after the dialog has been built.
        dialog = std::make_unique<DialogBS>([this] { return current; }, settings.get(), scriptFolder);
        // Records whether a path was asked for saving (true) or opening (false), then answers with
        // answerPath. An empty answerPath plays the part of a cancelled chooser.
        dialog->setPathHook([this](bool save) {
            asks.push_back(save);
            return answerPath;
        });
        vemo::setMessageBoxHook([this](QMessageBox::Icon icon, const QString& text, QMessageBox::StandardButtons) {
            messages.push_back({icon, text});
            return answer;
        });
    }
    // The hook is set through a free function and captures this fixture. It has to be removed
    // here, or a later message box would call into a destroyed object.
    void TearDown() override { vemo::setMessageBoxHook({}); }

    static QByteArray read(const QString& path)
    {
        QFile file(path);
        // The marker text keeps a missing file apart from an empty one, which would read as an
        // empty array.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
    }
    static void write(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        // ASSERT_TRUE leaves only this helper, not the calling test. The test is marked as failed
        // but goes on.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    static unsigned mode(const QString& path)
    {
        struct stat info {};
        // Masks off the file type, so a regular file's 0100600 becomes 0600. A failed stat gives
        // 0, which cannot equal the expected 0600.
        return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 0777u : 0u;
    }

    // Members are destroyed in reverse order: the dialog goes before the settings it was given,
    // and both folders are deleted last.
    QTemporaryDir folder;
    QTemporaryDir outside;
    QString scriptFolder;
    std::unique_ptr<QSettings> settings;
    // Not owned. Tests point it at a brush on their own stack, and null means that there is no
    // current brush.
    const vemo::CBrushInfo* current = nullptr;
    std::unique_ptr<DialogBS> dialog;
    std::vector<bool> asks;
    QString answerPath;
    std::vector<TMessage> messages;
    QMessageBox::StandardButton answer = QMessageBox::Ok;
};

const QByteArray kScript = "function main( x, y, p )\n  return 1\nend\n";

} // namespace

TEST_F(BrushScriptEditor, ExecuteWritesTheTemporaryScriptForItsOwnerOnly)
{
    dialog->codeEditor()->setPlainText(QString::fromUtf8(kScript));
    EXPECT_FALSE(dialog->saveButton()->isEnabled());
    dialog->onExec();
    EXPECT_EQ(read(dialog->tempPath()), kScript);
    EXPECT_EQ(mode(dialog->tempPath()), 0600u);
    EXPECT_TRUE(dialog->saveButton()->isEnabled());
    // The preview brush refers to the temporary script by its bare name, without the folder.
    EXPECT_EQ(dialog->previewBrush().kind(), int(vemo::kBrushKindScript));
    EXPECT_EQ(dialog->previewBrush().options.scriptFile, L"_bs_editor.tmp");
    // An edit disables saving until the text is written again.
    dialog->codeEditor()->appendPlainText(QStringLiteral("-- more"));
    EXPECT_FALSE(dialog->saveButton()->isEnabled());

    // Executing an empty text removes the temporary script instead of writing an empty one, and
    // with no executed text there is nothing to save.
    dialog->codeEditor()->clear();
    dialog->onExec();
    EXPECT_FALSE(QFile::exists(dialog->tempPath()));
    EXPECT_FALSE(dialog->saveButton()->isEnabled());
}

// Execute reports what the preview's script said: the message of a main
// that fails (only dabs of pressure 0.9 and up get past it here) in the
// status line, the Debug Log as it was; after a run without error "OK",
// and the Debug Log holds the lines the script logged.
TEST_F(BrushScriptEditor, ExecuteShowsTheScriptsErrorOrItsLog)
{
    // The preview brush names its script without a path, so the script folder is pointed at the
    // fixture's own before the first run.
    vemo::setBrushScriptFolder(scriptFolder.toStdWString());
    dialog->paramPanel()->debugLog()->setPlainText(QStringLiteral("kept"));
    dialog->codeEditor()->setPlainText(QStringLiteral("function main( x, y, p )\n"
                                                      "  bs_debug_log( 'dab' )\n"
                                                      "  if p < 0.9 then error( 'pressure too low' ) end\n"
                                                      "  return 1\n"
                                                      "end\n"));
    dialog->onExec();
    // The error call stands on the third line of the text, hence the 3. The script logs 'dab'
    // before it fails, yet the log must still read "kept": a failing run leaves the panel's log
    // alone.
    EXPECT_EQ(dialog->status()->text().toStdString(), "_bs_editor.tmp:3: pressure too low");
    EXPECT_EQ(dialog->paramPanel()->debugLog()->toPlainText().toStdString(), "kept");

    // Here only last logs, twice, and each call becomes a line of its own. The result replaces
    // "kept" rather than being added to it.
    dialog->codeEditor()->setPlainText(QStringLiteral("function main( x, y, p ) return 1 end\n"
                                                      "function last( x, y, p )\n"
                                                      "  bs_debug_log( 'last' ) bs_debug_log( 'end' )\n"
                                                      "  return 1\n"
                                                      "end\n"));
    dialog->onExec();
    vemo::setBrushScriptFolder(std::wstring());
    EXPECT_TRUE(dialog->status()->text().startsWith(QStringLiteral("OK ["))) << dialog->status()->text().toStdString();
    EXPECT_EQ(dialog->paramPanel()->debugLog()->toPlainText().toStdString(), "last\nend\n");
}

TEST_F(BrushScriptEditor, SaveWritesTheExecutedTextAndReportsAFailure)
{
    dialog->codeEditor()->setPlainText(QString::fromUtf8(kScript));
    dialog->onExec();
    // This edit comes after the run, so it must not reach the saved file. onSaveAs is called
    // directly, since the edit has disabled the button.
    dialog->codeEditor()->appendPlainText(QStringLiteral("-- not executed"));

    answerPath = outside.filePath(QStringLiteral("mine.bs"));
    dialog->onSaveAs();
    EXPECT_EQ(read(answerPath), kScript);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(settings->value(QStringLiteral("main/bsEditorFolder")).toString(), outside.path());

    // The parent folders do not exist, so the file cannot be created and the save has to fail with
    // a warning that names the path.
    answerPath = outside.filePath(QStringLiteral("no/such/folder/mine.bs"));
    dialog->onSaveAs();
    // Fatal on purpose of the next lines: front() on an empty vector would be undefined.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages.front().icon, QMessageBox::Warning);
    EXPECT_TRUE(messages.front().text.contains(answerPath));

    // A cancel changes neither files nor the remembered folder.
    messages.clear();
    answerPath.clear();
    // A planted value that no save here would produce, so any write to the setting during the
    // cancel would show.
    settings->setValue(QStringLiteral("main/bsEditorFolder"), QStringLiteral("/kept"));
    dialog->onSaveAs();
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(settings->value(QStringLiteral("main/bsEditorFolder")).toString(), QStringLiteral("/kept"));
}

TEST_F(BrushScriptEditor, ImportsReadOnlyPlainNamesInsideTheScriptFolder)
{
    write(scriptFolder + QStringLiteral("dots.bs"), kScript);
    write(outside.filePath(QStringLiteral("evil.bs")), "function main( x, y, p ) end\n");
    vemo::CBrushInfo brush;
    brush.setScriptKind();
    current = &brush;
    // Assigning current notifies nobody, so the buttons have to be refreshed by hand before their
    // state is checked.
    dialog->updateButtons();
    EXPECT_TRUE(dialog->importCurrentButton()->isEnabled());

    // Three ways out of the script folder: climbing to the sibling temporary folder, an absolute
    // path, and the parent itself. The first two lead to a file that exists, so an empty editor
    // means the name was refused, not that the file was missing. No question may be asked either.
    for (const QString& name : {QStringLiteral("../") + QFileInfo(outside.path()).fileName() + QStringLiteral("/evil.bs"),
                                outside.filePath(QStringLiteral("evil.bs")), QStringLiteral("..")}) {
        brush.options.scriptFile = name.toStdWString();
        dialog->onImport();
        EXPECT_TRUE(messages.empty()) << name.toStdString();
        EXPECT_TRUE(dialog->codeEditor()->toPlainText().isEmpty()) << name.toStdString();
    }

    brush.options.scriptFile = L"dots.bs";
    // A valid name leads to a question that ends with the file name. Cancel leaves the editor
    // empty; Ok, below, loads the text and writes the temporary script.
    answer = QMessageBox::Cancel;
    dialog->onImport();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages.front().text.endsWith(QStringLiteral("dots.bs")));
    EXPECT_TRUE(dialog->codeEditor()->toPlainText().isEmpty());
    answer = QMessageBox::Ok;
    dialog->onImport();
    EXPECT_EQ(dialog->codeEditor()->toPlainText(), QString::fromUtf8(kScript));
    EXPECT_EQ(read(dialog->tempPath()), kScript);

    // A brush that was never made a script brush has no script to import, so the button must go
    // off again.
    vemo::CBrushInfo pen;
    current = &pen;
    dialog->updateButtons();
    EXPECT_FALSE(dialog->importCurrentButton()->isEnabled());
}

TEST_F(BrushScriptEditor, AFileImportCopiesIntoAnOwnerOnlyTemporaryScript)
{
    const QString source = outside.filePath(QStringLiteral("locked.bs"));
    write(source, kScript);
    // The source is readable by its owner and nothing more (0400). If the copy took over these
    // permissions, the temporary script could not be rewritten; the check for 0600 below catches
    // that.
    ASSERT_TRUE(QFile::setPermissions(source, QFileDevice::ReadOwner));
    answerPath = source;
    dialog->onImport2();
    // Exactly one question, and for opening, not saving.
    EXPECT_EQ(asks, std::vector<bool>{false});
    EXPECT_EQ(dialog->codeEditor()->toPlainText(), QString::fromUtf8(kScript));
    EXPECT_EQ(read(dialog->tempPath()), kScript);
    EXPECT_EQ(mode(dialog->tempPath()), 0600u);
    // Saving right after an import waits for the next Execute.
    EXPECT_FALSE(dialog->saveButton()->isEnabled());
    EXPECT_EQ(settings->value(QStringLiteral("main/bsEditorFolder")).toString(), outside.path());
}

TEST_F(BrushScriptEditor, DroppedScriptsReplaceTheTextOthersAreIgnored)
{
    // Makes the protected dropEvent callable, so a drop can be delivered directly without a window
    // or a real drag. The inherited constructors keep the creation the same as for DialogBS.
    struct Droppable : DialogBS {
        using DialogBS::DialogBS;
        using DialogBS::dropEvent;
    };
    Droppable target([] { return nullptr; }, settings.get(), scriptFolder);
    const QString upper = outside.filePath(QStringLiteral("UPPER.BS"));
    const QString text = outside.filePath(QStringLiteral("notes.txt"));
    write(upper, kScript);
    write(text, "not a script");
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(text)});
    QDropEvent ignored(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    target.dropEvent(&ignored);
    EXPECT_TRUE(target.codeEditor()->toPlainText().isEmpty());
    EXPECT_FALSE(QFile::exists(target.tempPath()));

    // The text file comes first and must be skipped, not end the search. The suffix is matched
    // without regard to case, as UPPER.BS is accepted.
    mime.setUrls({QUrl::fromLocalFile(text), QUrl::fromLocalFile(upper)});
    QDropEvent dropped(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    target.dropEvent(&dropped);
    EXPECT_EQ(target.codeEditor()->toPlainText(), QString::fromUtf8(kScript));
    EXPECT_EQ(read(target.tempPath()), kScript);
    EXPECT_EQ(mode(target.tempPath()), 0600u);
    // Unlike an import through the file chooser, a drop leaves saving enabled at once.
    EXPECT_TRUE(target.saveButton()->isEnabled());
}

TEST_F(BrushScriptEditor, TheFirstShowLoadsTheKeptScriptWithoutRunningIt)
{
    // The file has to exist before show(), because the first show is what reads it.
    write(dialog->tempPath(), kScript);
    dialog->show();
    EXPECT_EQ(dialog->codeEditor()->toPlainText(), QString::fromUtf8(kScript));
    // The status still has its placeholder, neither "OK [" nor an error, which shows that loading
    // did not run the script.
    EXPECT_EQ(dialog->status()->text(), QStringLiteral("---"));
    dialog->codeEditor()->appendPlainText(QStringLiteral("-- kept"));
    // Hiding the dialog writes the edited text to the temporary script, so the text is kept and
    // saving is allowed again.
    dialog->hide();
    EXPECT_TRUE(read(dialog->tempPath()).endsWith("-- kept"));
    EXPECT_TRUE(dialog->saveButton()->isEnabled());

    // Uses the other folder, which holds no temporary script. The first show then falls back to
    // the default sample and also writes it to the file.
    DialogBS fresh([] { return nullptr; }, settings.get(), outside.path() + QLatin1Char('/'));
    fresh.show();
    EXPECT_EQ(fresh.codeEditor()->toPlainText(), DialogBS::sampleText(DialogBS::kDefaultScript));
    EXPECT_EQ(read(fresh.tempPath()), DialogBS::sampleText(DialogBS::kDefaultScript).toUtf8());
}

} // namespace
} // namespace MARROWLARK_UNITY_ID
