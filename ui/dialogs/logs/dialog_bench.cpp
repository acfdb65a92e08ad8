#include "ui/dialogs/logs/dialog_bench.h"

#include "core/profiler.h"
#include "core/ui_utils.h"
#include "ui/texts/log_window_texts.h"

#include <QtCore/QThread>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QVBoxLayout>

DialogBench::DialogBench(QWidget* parent) : QDialog(parent)
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
    m_layout = new QVBoxLayout;
    m_log = new QTextEdit;
    m_layout->addWidget(m_log, 99);
    auto* clear = new QPushButton(logWindowTexts(kLogTextClearLog));
    connect(clear, &QPushButton::clicked, this, &DialogBench::onClear);
    m_layout->addWidget(clear);
    setLayout(m_layout);
    m_log->append(QString::number(qMax(1, QThread::idealThreadCount())) + logWindowTexts(kLogTextThreadsCpu));
    m_log->append(QString());
}

QSize DialogBench::sizeHint() const
{
    return QSize(vemo::scaleUi(300), vemo::scaleUi(500));
}

void DialogBench::onClear(bool)
{
    m_log->clear();
}

void DialogBench::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    vemo::profiler()->setEnabled(true);
}

void DialogBench::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    vemo::profiler()->setEnabled(false);
}
