// Help > Staff: the development staff page in an embedded web view. Every
// link the user clicks goes to the system browser; the dialog's page stays.
#pragma once

#include <QtCore/QUrl>
#include <QtWidgets/QDialog>

class QSettings;
class QVBoxLayout;

namespace vemo {
class PageView;
}

class DialogStaff : public QDialog {
    Q_OBJECT
public:
    explicit DialogStaff(QWidget* parent = nullptr);
    ~DialogStaff() override;

    // Builds the content under the title and loads the page settings name.
    void setup(const QSettings* settings, const QString& title);
    QSize sizeHint() const override;

    vemo::PageView* view() const { return m_view; }

public Q_SLOTS:
    void onLink(const QUrl& url);

private:
    QVBoxLayout* m_layout = nullptr;
    vemo::PageView* m_view = nullptr;
};

namespace vemo {
// The dialog over parent, modal, gone when it returns.
void runStaffDialog(QWidget* parent, const QSettings* settings, const QString& title);
} // namespace vemo
