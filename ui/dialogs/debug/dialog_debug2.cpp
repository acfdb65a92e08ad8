#include "ui/dialogs/debug/dialog_debug2.h"

#include "core/ui_utils.h"
#include "ui/texts/log_window_texts.h"

#include <QtCore/QDir>
#include <QtCore/QUrl>
#include <QtGui/QDesktopServices>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

DialogDebug2::DialogDebug2(std::function<bool()> hasDocument, QString folder, QWidget* parent)
    : QDialog(parent), m_hasDocument(std::move(hasDocument)), m_folder(std::move(folder))
{
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setContentsMargins(4, 4, 4, 4);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    const int texts[] = {kLogTextShowImages, kLogTextStatusEmpty, kLogTextStatusEmpty};
    for (int i = 0; i < 3; ++i) {
        m_buttons[i] = new QPushButton(logWindowTexts(texts[i]), this);
        layout->addWidget(m_buttons[i]);
    }
    layout->addStretch();
    connect(m_buttons[0], &QPushButton::clicked, this, &DialogDebug2::onButton0);
    connect(m_buttons[1], &QPushButton::clicked, this, &DialogDebug2::onButton1);
    connect(m_buttons[2], &QPushButton::clicked, this, &DialogDebug2::onButton2);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
}

QSize DialogDebug2::sizeHint() const { return QSize(vemo::scaleUi(300), vemo::scaleUi(500)); }

void DialogDebug2::onButton0(bool)
{
    if (!m_hasDocument || !m_hasDocument())
        return;
    // Image dumps land here while dumping is switched on.
    (void)QDir().mkpath(m_folder);
    QDesktopServices::openUrl(QUrl::fromLocalFile(m_folder));
}
