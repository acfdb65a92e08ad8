#include "web/dialog_staff.h"

#include "core/ui_utils.h"
#include "web/page_view.h"
#include "web/web_service.h"

#include <QtWidgets/QVBoxLayout>

DialogStaff::DialogStaff(QWidget* parent) : QDialog(parent) {}

DialogStaff::~DialogStaff() { delete m_view; }

void DialogStaff::setup(const QSettings* settings, const QString& title)
{
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setContentsMargins(0, 0, 0, 0);
    setWindowTitle(title);
    m_layout = new QVBoxLayout;
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_view = vemo::createPageView(QUrl());
    // A page of names needs no script, and one that never ends would hold
    // the program.
    m_view->setScriptsAllowed(false);
    m_view->load(vemo::staffPageUrl(settings));
    m_layout->addWidget(m_view->widget());
    setLayout(m_layout);
    m_view->setLinkHandler([this](const QUrl& url) { onLink(url); });
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
}

QSize DialogStaff::sizeHint() const { return QSize(vemo::scaleUi(500), vemo::scaleUi(500)); }

void DialogStaff::onLink(const QUrl& url) { (void)vemo::openLinkOutside(url); }

namespace vemo {

void runStaffDialog(QWidget* parent, const QSettings* settings, const QString& title)
{
    auto* dialog = new DialogStaff(parent);
    dialog->setup(settings, title);
    dialog->exec();
    delete dialog;
}

} // namespace vemo
