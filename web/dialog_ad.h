// The announcement page shown once at start: a signed form posted to the
// maker's server, whose answer shows in an embedded view above a row that
// credits the server and an OK button. Shown only when a server and the
// signing key are set (Config.ini "web/serviceBaseUrl", "web/announcementKey");
// the key is no secret of any strength (it travels with every request's
// hash), so it is a setting, never part of the program.
#pragma once

#include <QtCore/QUrl>
#include <QtWidgets/QDialog>

class QLabel;
class QSettings;
class QVBoxLayout;

namespace vemo {

class PageView;

// The form's fields, every value percent-encoded.
struct TAnnouncementClient {
    QString language; // the English name of the interface's language
    QString country;
    QString installationId;
};
// language, country, revision, version, os, osver, uuid, random and h, the
// MD5 of random followed by the key in lower-case hexadecimal. random is
// a fresh braced UUID unless given.
QByteArray announcementBody(const TAnnouncementClient& client, const QByteArray& key,
                            const QString& random = QString());
// The key the build names (empty unless it names one), and the key in use:
// the settings' "web/announcementKey", else the build's.
QByteArray builtInAnnouncementKey();
QByteArray announcementKey(const QSettings* settings);

} // namespace vemo

class DialogAd : public QDialog {
    Q_OBJECT
public:
    explicit DialogAd(QWidget* parent = nullptr);
    ~DialogAd() override;

    // False, nothing loaded, without a server or a key.
    bool setup(const QSettings* settings, const vemo::TAnnouncementClient& client);
    bool eventFilter(QObject* watched, QEvent* event) override;
    QSize sizeHint() const override;
    vemo::PageView* view() const { return m_view; }
    QLabel* label() const { return m_label; }

public Q_SLOTS:
    void onLink(const QUrl& url);

private:
    QLabel* m_label = nullptr;
    QVBoxLayout* m_layout = nullptr;
    vemo::PageView* m_view = nullptr;
    QUrl m_base;
};

namespace vemo {
// The dialog, modal, when it could be set up.
void runAnnouncementDialog(const QSettings* settings, const TAnnouncementClient& client);
} // namespace vemo
