/*
 * Lets the user edit a path tip's outline as text or replace it with one of four presets; editPath
 * runs the exchange on a dialog that lives only for that call.
 */
#include "ui/dialogs/brush_edit/dialog_path_edit.h"

#include "brush/brush_stroke.h"
#include "ui/widgets/dialog_glue.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QVBoxLayout>

DialogPathEdit::DialogPathEdit(QWidget* parent)
    : QDialog(parent), presetCombo(new QComboBox(this)), pathEdit(new QPlainTextEdit(this))
{
    vemo::removeContextHelpButton(this);
    // The preset names are the same in every language, like the paths.
    presetCombo->addItems({QStringLiteral("------"), QStringLiteral("Arrow"), QStringLiteral("Rect"),
                           QStringLiteral("Diamond"), QStringLiteral("Heart")});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(presetCombo);
    layout->addWidget(pathEdit);
    auto* row = new QHBoxLayout;
    row->addWidget(vemo::okCancelButtons(this));
    layout->addLayout(row);
    // activated fires only on a user's choice, even of the entry already current, so a preset can
    // be put back after typing over it.
    connect(presetCombo, QOverload<int>::of(&QComboBox::activated), this, &DialogPathEdit::onCombo);
    setWindowTitle(QStringLiteral("Set SVG path"));
}

void DialogPathEdit::onCombo(int index)
{
    // Same order as the list without its dashes: entry 1 reads presets[0], entry 4 presets[3]. A
    // new preset needs both lists and the range check changed.
    const char* const presets[] = {vemo::defaultArrowPath, vemo::squarePath, vemo::diamondPath,
                                   vemo::heartPath};
    pathEdit->setPlainText(index >= 1 && index <= 4 ? QString::fromUtf8(presets[index - 1]) : QString());
}

QString DialogPathEdit::pathText() const
{
    // The lines "M0 0" and "L9 9" come back as "M0 0L9 9".
    return pathEdit->toPlainText().split(QLatin1Char('\n')).join(QString());
}

bool DialogPathEdit::editPath(QWidget* parent, QString* path)
{
    DialogPathEdit dialog(parent);
    dialog.pathEdit->clear();
    dialog.pathEdit->insertPlainText(*path);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    *path = dialog.pathText();
    return true;
}
