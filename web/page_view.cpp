/*
 * Finds the web view library, takes the factory entry from it and makes page views, or makes a
 * label that stands in when no page can be shown. createPageView searches once per search setting
 * and keeps the outcome, factory or failure text, in one static record that setPageViewSearch
 * resets. Both kinds of view come back as a PageView, so a dialog drives them alike. The statics
 * carry no lock: the code makes widgets and so belongs on the GUI thread.
 */
#include "web/page_view.h"

#include "core/ui_utils.h"
#include "core/wait_cursor.h"
#include "web/page_network.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QLibrary>
#include <QtCore/QTimer>
#include <QtGui/QDesktopServices>
#include <QtWidgets/QLabel>

#include <dlfcn.h>

namespace vemo {

namespace {

// Stands in for the page when the web view library could not be loaded:
// the reason in its place, and every load reported as failed.
class MissingPageView final : public QLabel, public PageView {
public:
    explicit MissingPageView(const QString& message)
    {
        setText(message);
        // Plain text, since the message may carry a loader error or a path: left to detect the
        // format, a label could read angle brackets in it as markup.
        setTextFormat(Qt::PlainText);
        setWordWrap(true);
        setAlignment(Qt::AlignCenter);
        setMargin(scaleUi(12));
        setObjectName(QStringLiteral("pageViewMissing"));
        // The dialog keeps the size it has with a page: a wrapped label
        // would have it shrink to the text's height.
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        policy.setHeightForWidth(false);
        setSizePolicy(policy);
    }

    QWidget* widget() override { return this; }
    bool showsPages() const override { return false; }
    void load(const QUrl&) override { failLoad(); }
    void post(const QNetworkRequest&, const QByteArray&) override { failLoad(); }
    void setContent(const QByteArray&, const QString&, const QUrl&) override { failLoad(); }
    void hideScrollBars() override {}
    void setScriptsAllowed(bool) override {}
    QUrl pageUrl() const override { return QUrl(); }
    void addToJavaScriptWindowObject(const QString&, QObject*) override {}
    void setLinkHandler(std::function<void(const QUrl&)>) override {}
    void setLoadFinishedHandler(std::function<void(bool)> handler) override { m_loadFinished = std::move(handler); }
    void setWindowObjectClearedHandler(std::function<void()>) override {}

private:
    // As a real view reports a failed load: later, from the event loop.
    void failLoad()
    {
        // The delay matters because createPageView calls load before its caller holds the view and
        // can set a handler. The handler is therefore read when the timer fires, not when load is
        // called. With this as the context object, a view deleted in between drops the call.
        QTimer::singleShot(0, this, [this] {
            if (m_loadFinished)
                m_loadFinished(false);
        });
    }

    std::function<void(bool)> m_loadFinished;
};

// custom tells whether folders and inProcess replace the defaults. tried marks that factory and
// failure hold the outcome of a search, so a failed search is remembered as well as a successful
// one.
struct TPageViewSearch {
    bool custom = false;
    QStringList folders;
    bool inProcess = true;
    bool tried = false;
    TPageViewFactory factory = nullptr;
    QString failure;
};

TPageViewSearch& search()
{
    static TPageViewSearch s;
    return s;
}

std::function<QString(const QString&)>& missingText()
{
    static std::function<QString(const QString&)> text;
    return text;
}

} // namespace

QStringList pageViewLibraryFolders()
{
    const QString own = QCoreApplication::applicationDirPath();
    if (own.isEmpty())
        return {};
    // cleanPath folds the dots away: a program in /opt/m/bin with ../lib/marrowlark gives
    // /opt/m/lib/marrowlark.
    return {own, QDir::cleanPath(own + QLatin1Char('/') + QLatin1String(MARROWLARK_WEBVIEW_FROM_BIN))};
}

TPageViewFactory loadPageViewFactory(const QStringList& folders, bool inProcess, QString* failure)
{
    if (inProcess) {
        // Looks through the symbols already visible to the whole process, so no file is touched
        // when the entry is there.
        if (void* entry = ::dlsym(RTLD_DEFAULT, kPageViewFactoryName))
            return reinterpret_cast<TPageViewFactory>(entry);
    }
    QStringList reasons;
    for (const QString& folder : folders) {
        // Only an absolute path: a bare name would send the loader through
        // LD_LIBRARY_PATH and the current folder.
        const QString path = QDir(folder).absoluteFilePath(QLatin1String(kPageViewLibraryName));
        // absoluteFilePath would complete a relative folder from the current one, so such folders
        // are skipped. A folder without the file adds no reason either; only a file that was found
        // and then failed does.
        if (QDir::isRelativePath(folder) || !QFileInfo(path).isFile())
            continue;
        auto* library = new QLibrary(path);
        if (!library->load()) {
            reasons << library->errorString();
            delete library;
            continue;
        }
        if (auto entry = reinterpret_cast<TPageViewFactory>(library->resolve(kPageViewFactoryName))) {
            // Kept loaded for the rest of the run: views made by it live on.
            static auto* kept = new QList<QLibrary*>;
            kept->append(library);
            return entry;
        }
        // The library did load here, so it is unloaded explicitly: deleting a QLibrary object
        // leaves its file in the process.
        reasons << QStringLiteral("%1 has no entry %2").arg(path, QLatin1String(kPageViewFactoryName));
        library->unload();
        delete library;
    }
    // No reasons means that no folder held the file, so the text lists the folders instead. With
    // several broken files each gets its own reason in the joined text. On success failure is left
    // untouched.
    if (failure) {
        *failure = reasons.isEmpty() ? QStringLiteral("%1 is in none of %2")
                                           .arg(QLatin1String(kPageViewLibraryName), folders.join(QStringLiteral(", ")))
                                     : reasons.join(QLatin1Char('\n'));
    }
    return nullptr;
}

void setPageViewSearch(const QStringList& folders, bool inProcess)
{
    TPageViewSearch& s = search();
    // Assigning a fresh record also clears tried, factory and failure, which makes the next
    // createPageView search again. Views already made are not affected.
    s = TPageViewSearch();
    s.custom = true;
    s.folders = folders;
    s.inProcess = inProcess;
}

void setPageViewMissingText(std::function<QString(const QString& reason)> text) { missingText() = std::move(text); }

PageView* createPageView(const QUrl& url)
{
    TPageViewSearch& s = search();
    if (!s.tried) {
        // Set whatever the search gives: a missing library is looked for and warned about once,
        // not again for each dialog.
        s.tried = true;
        s.factory = loadPageViewFactory(s.custom ? s.folders : pageViewLibraryFolders(), s.custom ? s.inProcess : true,
                                        &s.failure);
        if (!s.factory)
            qWarning("marrowlark: no web view: %s", qPrintable(s.failure));
    }
    PageView* view = nullptr;
    if (s.factory) {
        TPageViewSetup setup;
        setup.zoom = uiScale();
        // Made only when there is a factory to take it over. A null view means nobody took it, so
        // it is deleted here; after a success it must not be touched.
        setup.network = new PageNetworkManager(pageLimits());
        view = s.factory(kPageViewAbi, &setup);
        if (!view)
            delete setup.network;
    }
    if (!view) {
        // A factory that returned no view is reported as a mismatch with the library; without a
        // factory the stored failure of the search is used, also for later views.
        const QString reason = s.factory ? QStringLiteral("%1 is of another build").arg(QLatin1String(kPageViewLibraryName))
                                         : s.failure;
        view = new MissingPageView(missingText() ? missingText()(reason) : reason);
    }
    if (!url.isEmpty())
        view->load(url);
    return view;
}

bool openLinkOutside(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    // Schemes such as file or mailto, and an address with no scheme, leave here before the cursor
    // changes, so begin and restore stay paired.
    if (scheme != QLatin1String("https") && scheme != QLatin1String("http"))
        return false;
    const TCursorHandle cursor = beginWaitCursor();
    QDesktopServices::openUrl(url);
    restoreCursor(cursor);
    return true;
}

} // namespace vemo
