/*
 * Asks which pen input is in use, with three radio buttons for the values 0 to 2 and -1 for none
 * checked. execTabletApiDialog shows the stored value through setApi, waits for the answer, then
 * reads it back with api() into the settings and the canvas. button() maps value to button and
 * api() maps back, so a new choice has to be added to both.
 */
#include "ui/dialogs/tablet_api/dialog_tablet_api.h"

#include "_manga/canvas_settings.h"
#include "core/ui_utils.h"
#include "ui/app/app_state.h"
#include "ui/app/settings_io.h"
#include "ui/texts/about_texts.h"
#include "ui/texts/dialog_texts.h"
#include "ui/widgets/dialog_glue.h"
#include "ui/widgets/picture_widgets.h"

#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

DialogTabletAPI::DialogTabletAPI(QWidget* parent)
    : QDialog(parent), m_pcPen(new QRadioButton(tabletApiTexts(kTabletApiTextPcPen), this)),
      m_tabletPc(new QRadioButton(tabletApiTexts(kTabletApiTextTabletPc), this)),
      m_touchPen(new QRadioButton(tabletApiTexts(kTabletApiTextTouchPen), this))
{
    vemo::removeContextHelpButton(this);
    setWindowTitle(vemo::dialogTexts(vemo::kDialogTextTabletApiTitle));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    auto* layout = new QVBoxLayout(this);
    const int margin = vemo::scaleUi(6);
    layout->setContentsMargins(margin, margin, margin, margin);
    // Each choice under a picture of that kind of computer and pen.
    auto* columns = new QHBoxLayout;
    const struct {
        QRadioButton* radio;
        const char* picture;
    } choices[] = {{m_pcPen, ":/images/api_wintab.svg"},
                   {m_tabletPc, ":/images/api_tabletpc.svg"},
                   {m_touchPen, ":/images/api_touch_wintab.svg"}};
    for (const auto& c : choices) {
        auto* column = new QVBoxLayout;
        column->addWidget(new WidgetResource(QLatin1String(c.picture), this), 0, Qt::AlignHCenter);
        column->addWidget(c.radio);
        columns->addLayout(column);
    }
    layout->addLayout(columns);
    // The empty label leaves a blank line between the choices and the note.
    layout->addWidget(new QLabel(this));
    layout->addWidget(new QLabel(vemo::dialogTexts(vemo::kDialogTextTabletApiNote), this));
    layout->addWidget(vemo::okCancelButtons(this));
}

QSize DialogTabletAPI::sizeHint() const { return QSize(vemo::scaleUi(300), vemo::scaleUi(200)); }

QRadioButton* DialogTabletAPI::button(int value) const
{
    switch (value) {
    case kPcPen:
        return m_pcPen;
    case kTabletPc:
        return m_tabletPc;
    case kTouchPen:
        return m_touchPen;
    default:
        return nullptr;
    }
}

void DialogTabletAPI::setApi(int value)
{
    // Checking one button unchecks its siblings, so a known value needs a single call.
    if (QRadioButton* radio = button(value)) {
        radio->setChecked(true);
        return;
    }
    // Buttons of one parent are exclusive: none is left checked only with
    // the exclusivity off for the moment.
    for (QRadioButton* radio : {m_pcPen, m_tabletPc, m_touchPen}) {
        radio->setAutoExclusive(false);
        radio->setChecked(false);
        radio->setAutoExclusive(true);
    }
}

int DialogTabletAPI::api() const
{
    if (m_pcPen->isChecked())
        return kPcPen;
    if (m_tabletPc->isChecked())
        return kTabletPc;
    if (m_touchPen->isChecked())
        return kTouchPen;
    return kNone;
}

namespace vemo {

bool execTabletApiDialog(QWidget* parent)
{
    // A reference into the stored settings: the assignment after exec() changes the setting
    // itself, and a cancelled dialog leaves it as it was.
    int& choice = AppState::instance()->storedSettings().tabletApi;
    DialogTabletAPI dialog(parent);
    dialog.setApi(choice);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    choice = dialog.api();
    CCanvasSettings& canvas = *AppState::instance()->canvasSettings();
    // Mode 1 is set first as the fallback. With a choice of -1 it stays; with a choice of 0 the
    // second call replaces it by 0.
    canvas.setTabletMode(DialogTabletAPI::kPcPen);
    if (choice >= 0)
        canvas.setTabletMode(choice);
    return true;
}

} // namespace vemo
