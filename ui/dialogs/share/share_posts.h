// Posting the picture of a canvas window: to the sketch service (its
// settings dialog, then the upload with the token asked for when its menu
// opened) and to the maker's image-sharing page (its settings, then a
// dialog whose page is the server's answer to the post). The canvas window
// gives the pictures; everything here runs on the GUI thread.
#pragma once

#include "ui/dialogs/export/placed_dialog.h"

#include <QtCore/QByteArray>
#include <QtCore/QPointer>
#include <QtCore/QUrl>

#include <functional>

class DialogPostPixivParam;
class QComboBox;
class QCheckBox;
class QNetworkReply;
class QSettings;

namespace vemo {

class PageView;

// What a post needs of the window it starts from.
struct TShareSource {
    QWidget* mainWindow = nullptr; // parent of the messages and the client
    QSettings* settings = nullptr;
    std::function<void()> endFloating;
    // The canvas picture as a PNG: with a transparent background or not,
    // fitted into limitWidth by limitHeight when both are above 0; with both
    // 0, cut to the selection's bounding box when there is a selection (the
    // snapshot of a post), and whole with both below 0. False when it could
    // not be made (the reason was shown).
    std::function<bool(bool transparent, int limitWidth, int limitHeight, QByteArray& png)> canvasPng;
    // The whole main window as it shows, as a PNG.
    std::function<bool(QByteArray& png)> workspacePng;
    // The size of the canvas picture, for the memory check.
    int width = 0;
    int height = 0;
};

// Prepares the web client for source (the first call makes it) and points
// its log, warnings and opened pages at the program.
void prepareWebClient(const TShareSource& source);

// The sketch menu opened: asks for the token unless one is held.
QNetworkReply* requestPixivSketchToken(const TShareSource& source);
// "Post to pixiv Sketch...": the settings dialog, then the upload when a
// token is held; without one the "not ready" message and nothing sent.
// The upload's reply, or null.
QNetworkReply* postToPixivSketch(const TShareSource& source);

// Runs the sketch settings dialog instead of exec (tests); an empty one
// restores exec. Returns the one set before.
using TPixivDialogRunner = std::function<int(DialogPostPixivParam& dialog)>;
TPixivDialogRunner setPixivDialogRunner(TPixivDialogRunner runner);

// Whether the memory for a posted picture of width by height is there
// (four 32-bit images' worth); otherwise the warning over dialog.
bool canCreatePostImage(QWidget* dialog, int width, int height);

// The image-sharing post's form: base64, s, language, country, uuid,
// service, app, product_kind and ui_color, each value percent-encoded (the
// Base64 text's "+" and "/" among them).
struct TLarkGetPost {
    QByteArray png;
    int seconds = 180;
    QString language; // the English name of the interface's language
    QString country;  // and of its country
    QString installationId;
    bool darkStyle = false;
};
QByteArray larkGetPostBody(const TLarkGetPost& post);

} // namespace vemo

// The image-sharing settings: how long the picture stays up and whether
// its background stays transparent. Nothing is remembered.
class DialogPostLarkParam : public QDialog {
    Q_OBJECT
public:
    explicit DialogPostLarkParam(QWidget* parent = nullptr);
    // 180, 10800, 259200 or 2851200 for the four durations.
    int expirySeconds() const;
    bool isOptionChecked() const;
    QSize sizeHint() const override;
    QComboBox* durationBox() const { return m_duration; }
    QCheckBox* transparentBox() const { return m_transparent; }

private:
    QComboBox* m_duration = nullptr;
    QCheckBox* m_transparent = nullptr;
};

// Posts the canvas picture when shown, through the program's own client
// (which follows no redirect), and shows the server's answer as its page,
// or tells why there is none; every link of that page goes to the system
// browser.
class DialogPostLark : public QDialog {
    Q_OBJECT
public:
    // post: everything of the form but the picture, which comes from
    // source when the dialog shows.
    DialogPostLark(const vemo::TShareSource& source, const vemo::TLarkGetPost& post, QWidget* parent = nullptr);
    ~DialogPostLark() override;

    int duration = 180;
    bool transparent = false;

    bool postCanvas(int seconds);
    QSize sizeHint() const override;
    vemo::PageView* view() const { return m_view; }

public Q_SLOTS:
    void onLink(const QUrl& url);
    void onPostDone(bool ok);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void onPostAnswer(QNetworkReply* reply);

    vemo::TShareSource m_source;
    vemo::TLarkGetPost m_post;
    vemo::PageView* m_view = nullptr;
    QPointer<QNetworkReply> m_reply; // the post while it is under way
};

namespace vemo {
// "Share Image on LarkGET ...": the settings, the memory check, then the
// posting dialog. runner replaces exec of both dialogs (tests).
using TLarkDialogRunner = std::function<int(QDialog& dialog)>;
TLarkDialogRunner setLarkDialogRunner(TLarkDialogRunner runner);
void shareOnLarkGet(const TShareSource& source, const TLarkGetPost& post);
} // namespace vemo
