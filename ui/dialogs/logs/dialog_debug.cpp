/*
 * Lays out the debug window and keeps the profiler on while it shows. Its own code writes to the
 * log only for the Information button; other text comes in through the accessors. The two check
 * boxes are plain state here: nothing in this class tests them, so whoever writes an entry has to.
 */
#include "ui/dialogs/logs/dialog_debug.h"

#include "core/profiler.h"
#include "core/ui_utils.h"
#include "ui/texts/log_window_texts.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QVBoxLayout>

DialogDebug::DialogDebug(QWidget* parent) : QDialog(parent)
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
    setContentsMargins(4, 4, 4, 4);
    auto* layout = new QVBoxLayout;
    layout->setContentsMargins(4, 4, 4, 4);
    // The loop variable is a reference to the pointer, so each label lands in m_status. Index 0 is
    // the top line, and statusLabel returns null for none of them once the constructor is done.
    for (QLabel*& label : m_status) {
        label = new QLabel(logWindowTexts(kLogTextStatusEmpty));
        layout->addWidget(label, 0);
    }
    m_log = new QTextEdit;
    layout->addWidget(m_log, 99);
    auto* clear = new QPushButton(logWindowTexts(kLogTextClear));
    connect(clear, &QPushButton::clicked, this, &DialogDebug::onClear);
    layout->addWidget(clear, 1);
    auto* info = new QPushButton(logWindowTexts(kLogTextInformation));
    connect(info, &QPushButton::clicked, this, &DialogDebug::onInfo);
    layout->addWidget(info, 1);
    m_addLog = new QCheckBox(logWindowTexts(kLogTextAddLog));
    // Ordinary entries start switched on; the WM box below keeps the unchecked default.
    m_addLog->setChecked(true);
    layout->addWidget(m_addLog, 1);
    m_addWmLog = new QCheckBox(logWindowTexts(kLogTextAddWmLog));
    layout->addWidget(m_addWmLog, 1);
    setLayout(layout);
}

QSize DialogDebug::sizeHint() const
{
    return QSize(vemo::scaleUi(300), vemo::scaleUi(500));
}

// Empties the log alone; the status lines keep their text.
void DialogDebug::onClear(bool)
{
    m_log->clear();
}

void DialogDebug::onInfo(bool)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Describes the primary screen, not the one the window is on. The cast drops a fraction, so
    // 95.9 reads 95, and no screen reads 0.
    const int dpi = screen ? static_cast<int>(screen->logicalDotsPerInchX()) : 0;
    m_log->append(QStringLiteral("logicalDotsPerInchX: ") + QString::number(dpi));
    m_log->append(QStringLiteral("UIMag: ") + QString::number(vemo::uiScale(), 'g', 6));
}

void DialogDebug::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    vemo::profiler()->setEnabled(true);
}

void DialogDebug::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    vemo::profiler()->setEnabled(false);
}
