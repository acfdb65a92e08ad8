#include "ui/app/program_start.h"

#include "core/key_state.h"
#include "core/thread_start.h"
#include "core/thread_slice.h"
#include "core/ui_utils.h"
#include "formats/psd/psd_reader.h"
#include "ui/app/data_paths.h"
#include "ui/app/first_paint.h"
#include "ui/app/message_trace.h"
#include "ui/app/program_title.h"
#include "ui/app/quit_signals.h"
#include "ui/app/single_instance.h"
#include "ui/app/tablet_application.h"
#include "ui/mainwindow/main_window.h"
#include "ui/texts/dialog_texts.h"
#include "web/dialog_store.h"
#include "web/page_view.h"

#include <QtCore/QFileInfo>
#include <QtCore/QUrl>
#include <QtGui/QIcon>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>

#include <clocale>

QStringList commandLineFiles(const QStringList& arguments)
{
    QStringList files;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (a.isEmpty())
            continue;
        // A file manager may hand over a file as a URI ("file:///…", its
        // characters escaped), as it does in a drop.
        if (a.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
            const QUrl url(a);
            if (url.isLocalFile()) {
                files << QFileInfo(url.toLocalFile()).absoluteFilePath();
                continue;
            }
        }
        files << QFileInfo(a).absoluteFilePath();
    }
    return files;
}

void setApplicationAttributes()
{
    // No widget of the program draws with OpenGL. Without this, the first
    // top-level window asks the GL integration for a visual, which loads the
    // GL driver (Mesa's pulls in LLVM): about a tenth of a second of the
    // first start, before the window can show.
    QCoreApplication::setAttribute(Qt::AA_ForceRasterWidgets);
}

int runProgram(int argc, char** argv)
{
    const QString title = programTitle();
    setApplicationAttributes();
    // Qt's own high-DPI scaling stays off: the interface scale below is the
    // one way sizes follow the screen.
    TabletApplication app(argc, argv);
    // Numbers in files and scripts are read and written with '.', whatever
    // the user's locale; the C++ global locale is left alone.
    std::setlocale(LC_NUMERIC, "C");
    // The window's thread takes the pen's and the keys' events: on a busy
    // machine short turns let it reach them without waiting out others'.
    // Threads started after this take the same turns (the kernel passes
    // them on), which changes no thread's share of the processors.
    (void)vemo::askShortTurns(vemo::kInteractiveTurnMicroseconds);
    // Space, the letters and the other keys the canvas asks after are known
    // only from what the application sees go down and up.
    vemo::installKeyTracker();
    traceMessageBoxes(app);
    // For the scenarios that see a process where no worker of the program's
    // own can start (a container at its thread limit): only with the trace
    // on, so no ordinary start can meet it.
    if (startupTraceEnabled() && qgetenv("MARROWLARK_REFUSE_THREAD_STARTS") == "1") {
        vemo::setThreadStartFailHook([] { return true; });
        startupTrace(QStringLiteral("thread starts refused"));
    }
    QCoreApplication::setOrganizationName(productName());
    QCoreApplication::setApplicationName(productName());
    // The window's own icon, the one the desktop entry names; drawn from the
    // SVG only when a window manager asks for it.
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/desktop/marrowlark.svg")));

    // The lock comes before any window or settings file is touched, so a
    // second start never reads or writes this user's settings.
    SingleInstance instance(standardDataFolder());
    const QStringList files = commandLineFiles(QCoreApplication::arguments());
    // Said in the Debug Log as well, once the window has one.
    QString startNote;
    if (!instance.acquire()) {
        if (files.isEmpty()) {
            startupTrace(QStringLiteral("another instance runs"));
            return 0;
        }
        const SingleInstance::HandOver handed = instance.handOver(files);
        if (handed == SingleInstance::HandOver::Taken) {
            startupTrace(QStringLiteral("another instance runs; %1 file(s) handed over").arg(files.size()));
            return 0;
        }
        // A file the user asked to open is never dropped: without a socket
        // of this user's to take it, this start shows it itself.
        startNote = handed == SingleInstance::HandOver::NotOurs
                        ? QStringLiteral("another instance runs, but its socket belongs to another user; "
                                         "this start opens its %1 file(s) itself")
                        : QStringLiteral("another instance runs but took no files; "
                                         "this start opens its %1 file(s) itself");
        startNote = startNote.arg(files.size());
        setDataFolderShared(true);
    } else {
        if (!instance.listen())
            startNote = QStringLiteral("no socket for later starts: each opens its files itself");
        startupTrace(QStringLiteral("instance lock taken"));
    }
    if (!startNote.isEmpty())
        startupTrace(startNote);
    // The start-up step opens the command line's files half a second after
    // the first paint; a PSD among them is read and decoded meanwhile, on
    // workers, so that the step only has to show it.
    if (!files.isEmpty())
        vemo::startPsdPreread(files.first().toStdWString());

    if (const QScreen* screen = QGuiApplication::primaryScreen())
        vemo::setUiScaleFromDpi(screen->logicalDotsPerInchX());

    // The web dialogs' view library loads when a page is first shown; if
    // it cannot, the dialog says so in the page's place.
    vemo::setPageViewMissingText(
        [](const QString& reason) { return vemo::dialogTexts(vemo::kDialogTextNoWebView).arg(reason); });
    vemo::setStorePageTexts([] { return vemo::dialogTexts(vemo::kDialogTextStorePageStopped); },
                            [](const QString& reason) {
                                return vemo::dialogTexts(vemo::kDialogTextStoreNoPageHost).arg(reason);
                            },
                            [] { return vemo::dialogTexts(vemo::kDialogTextStoreOwnWindow); },
                            [](const QString& reason) {
                                return vemo::dialogTexts(vemo::kDialogTextStorePageNotShown).arg(reason);
                            });

    // What the window's first picture does without (the brush panels'
    // strokes, the brushes' preset files) waits until it has been painted.
    holdUntilFirstPaint();
    MainWindow window;
    app.mainWindow = &window;
    window.setWindowTitle(title);
    window.setCommandLineFiles(files);
    QObject::connect(&instance, &SingleInstance::filesReceived, &window, &MainWindow::openHandedOverFiles);
    closeOnQuitSignals(&window);
    if (!startNote.isEmpty())
        window.noteStart(startNote);
    watchFirstPaint(window, [] {
        if (startupTraceEnabled())
            startupTrace(QStringLiteral("first paint"));
        releaseFirstPaintHold();
    });
    window.show();
    const int result = app.exec();
    app.mainWindow = nullptr;
    vemo::endPsdPreread();
    return result;
}
