// What the program's web dialogs share: a view that only shows its page
// (no plug-ins, no script opens windows, every clicked link handed to the
// caller), and the road a clicked link takes out of the program.
//
// The view's engine (QtWebKit and the fifty-odd libraries it loads) lives
// in a library of its own, libmarrowlark_webview.so, loaded the first time
// a dialog asks for a view, so that a start of the program never pays for
// it. This header names no WebKit type: a dialog holds a PageView.
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QUrl>

#include <functional>

class QNetworkAccessManager;
class QNetworkRequest;
class QObject;
class QWidget;

namespace vemo {

// One embedded page. The object is its widget: deleting the view deletes
// the widget and the widget's parent deleting the widget deletes the view.
// The handlers run on the GUI thread; each setter replaces the one before.
class PageView {
public:
    virtual ~PageView() = default;

    // The widget to place in a dialog.
    virtual QWidget* widget() = 0;
    // False for the stand-in shown when the web view library could not be
    // loaded: it shows why and loads nothing.
    virtual bool showsPages() const = 0;

    virtual void load(const QUrl& url) = 0;
    // A POST of body to the request's address; its answer is the page.
    virtual void post(const QNetworkRequest& request, const QByteArray& body) = 0;
    // data as the page, read as mimeType, its links resolved against baseUrl.
    virtual void setContent(const QByteArray& data, const QString& mimeType, const QUrl& baseUrl) = 0;
    // The page never shows scroll bars.
    virtual void hideScrollBars() = 0;
    // Whether the page's scripts run (they do until this says otherwise).
    virtual void setScriptsAllowed(bool allowed) = 0;
    // The address of the page shown or loading: the requested one before
    // the first byte arrived.
    virtual QUrl pageUrl() const = 0;
    // object as the page script's window.<name>, until the next page load
    // clears the page's objects. The view does not own object.
    virtual void addToJavaScriptWindowObject(const QString& name, QObject* object) = 0;

    virtual void setLinkHandler(std::function<void(const QUrl&)> handler) = 0;
    // ok is false for a page that could not be loaded.
    virtual void setLoadFinishedHandler(std::function<void(bool ok)> handler) = 0;
    // A page load cleared the page script's window objects: the moment to
    // add them again.
    virtual void setWindowObjectClearedHandler(std::function<void()> handler) = 0;
};

// What a view is made with.
struct TPageViewSetup {
    double zoom = 1.0;
    // Every request of the page goes through it; the view takes it over
    // (and deletes it with the page). Never null.
    QNetworkAccessManager* network = nullptr;
    // A page script running longer than this at a time is stopped, where
    // the engine manages to (the first view's value holds for the run).
    int scriptLimitMs = 5000;
};

// The web view library's one entry, looked up by name; abi must be
// kPageViewAbi, or it makes nothing. The caller owns the view.
constexpr int kPageViewAbi = 2;
constexpr char kPageViewFactoryName[] = "marrowlark_create_page_view";
constexpr char kPageViewLibraryName[] = "libmarrowlark_webview.so";
using TPageViewFactory = PageView* (*)(int abi, const TPageViewSetup* setup);

// A view at the interface scale loading url (nothing for an empty one),
// its requests held to pageLimits() (web/page_network.h); the caller owns
// it. When the web view library cannot be loaded the view
// shows the missing-library text (see setPageViewMissingText) in place of
// the page; never null.
PageView* createPageView(const QUrl& url);

// The interface's words for a view without its library, given the reason
// (the loader's error). Unset, the view shows the reason alone.
void setPageViewMissingText(std::function<QString(const QString& reason)> text);

// The folders the library is looked for in, in order: the program's own
// folder (the build folder), then the folder the install puts it in, seen
// from the installed program's folder (../lib/marrowlark). Never the
// current folder or a search path taken from the environment.
QStringList pageViewLibraryFolders();

// The factory: one already in the process (a binary linked with the
// library, as the tests are) when inProcess, else the library's file in
// the first of folders that holds one. Null, with the reason in failure,
// when none loads or its entry is missing.
TPageViewFactory loadPageViewFactory(const QStringList& folders, bool inProcess, QString* failure);

// Where createPageView looks from now on (it forgets what it found
// before): the default is pageViewLibraryFolders() with inProcess. For tests.
void setPageViewSearch(const QStringList& folders, bool inProcess);

// Opens a clicked link in the system's browser under the wait cursor; a
// served page may link anything, so only web addresses leave, never a
// local file or program. False for any other address.
bool openLinkOutside(const QUrl& url);

} // namespace vemo
