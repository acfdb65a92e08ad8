/*
 * Builds the About box, runs it modally and counts the presses that reach it. The constructor
 * fills the library list and takes the list's width from its rows, the size hint leaves the box's
 * width to the layout, and mousePressEvent() keeps the two counters that lead to the logs.
 */
#include "ui/dialogs/about/dialog_about.h"

#include "core/ui_utils.h"
#include "ui/dialogs/logs/debug_log.h"
#include "ui/texts/about_texts.h"
#include "ui/widgets/picture_widgets.h"

#include <QtGui/QMouseEvent>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QVBoxLayout>

namespace {

constexpr int kPressesToOpen = 7;

} // namespace

DialogAbout::DialogAbout(QWidget* parent) : QDialog(parent), m_libraries(new QListWidget(this))
{
    setWindowTitle(aboutTexts(kAboutTextVersionPrefix) + QStringLiteral(MARROWLARK_VERSION));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(new WidgetResource(QStringLiteral(":/images/about_free.svg"), this), 0, Qt::AlignHCenter);
    auto* heading = new QLabel(aboutTexts(kAboutTextLibraries), this);
    heading->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(heading);
    // The names have consecutive text ids, so row i shows kAboutTextFirstLibrary + i. The rows
    // must be in before the list's width is measured below.
    for (int i = 0; i < aboutLibraryCount(); ++i)
        m_libraries->addItem(aboutTexts(kAboutTextFirstLibrary + i));
    m_libraries->setFocusPolicy(Qt::NoFocus);
    // The box takes its width from its contents: the list's rows whole.
    m_libraries->setMinimumWidth(m_libraries->sizeHintForColumn(0) + 2 * m_libraries->frameWidth() +
                                 vemo::scaleUi(8));
    layout->addWidget(m_libraries);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    layout->addStretch();
}

// A width of 1 is less than the layout needs, so the layout's minimum decides the width and only
// the height is a real wish.
QSize DialogAbout::sizeHint() const { return QSize(1, vemo::scaleUi(460)); }

void DialogAbout::mousePressEvent(QMouseEvent* event)
{
    // Plain and Shift presses count apart: three plain presses and then seven with Shift open the
    // Benchmark Log, the plain count still standing at 3.
    if (event->modifiers() & Qt::ShiftModifier)
        ++m_shiftPresses;
    else
        ++m_presses;
    if (m_presses == kPressesToOpen) {
        openDebugLog();
        close();
    }
    if (m_shiftPresses == kPressesToOpen) {
        openBenchmarkLog();
        close();
    }
}

namespace vemo {

void runAboutBox(QWidget* parent)
{
    DialogAbout box(parent);
    box.exec();
}

} // namespace vemo
