/*
 * Builds message boxes that show their text literally, and runs them either modally or without
 * waiting. Both ways of showing first ask one shared hook, which can answer in place of a real
 * box.
 */
#include "ui/texts/message_box.h"

#include <QtWidgets/QLabel>

namespace vemo {

namespace {
TMessageBoxHook& messageBoxHook()
{
    // Created on first use, so it is ready whenever a caller first needs it.
    static TMessageBoxHook hook;
    return hook;
}
} // namespace

TMessageBoxHook setMessageBoxHook(TMessageBoxHook hook)
{
    TMessageBoxHook previous = std::move(messageBoxHook());
    // A moved-from std::function has an unspecified state, so this assignment must follow, even
    // for an empty hook.
    messageBoxHook() = std::move(hook);
    return previous;
}

std::unique_ptr<QMessageBox> createMessageBox(QWidget* parent, QMessageBox::Icon icon,
                                              const QString& text,
                                              QMessageBox::StandardButtons buttons,
                                              QMessageBox::StandardButton defaultButton)
{
    // The text starts empty and is filled in only after the format is set, so it is never
    // interpreted as markup.
    auto box = std::make_unique<QMessageBox>(icon, QString(), QString(), buttons, parent);
    box->setTextFormat(Qt::PlainText);
    box->setText(text);
    if (defaultButton != QMessageBox::NoButton)
        box->setDefaultButton(defaultButton);
    return box;
}

void setPlainInformativeText(QMessageBox& box, const QString& text)
{
    // This comes first because Qt creates the label searched for below only once there is
    // informative text.
    box.setInformativeText(text);
    // Qt's own name for the label it makes for the informative text.
    if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
        label->setTextFormat(Qt::PlainText);
}

QMessageBox::StandardButton execMessageBox(QWidget* parent, QMessageBox::Icon icon,
                                           const QString& text,
                                           QMessageBox::StandardButtons buttons,
                                           QMessageBox::StandardButton defaultButton)
{
    // The hook gets neither the parent nor the default button.
    if (const TMessageBoxHook& hook = messageBoxHook())
        return hook(icon, text, buttons);
    std::unique_ptr<QMessageBox> box = createMessageBox(parent, icon, text, buttons, defaultButton);
    return static_cast<QMessageBox::StandardButton>(box->exec());
}

QMessageBox* showMessageBox(QWidget* parent, QMessageBox::Icon icon, const QString& text)
{
    if (const TMessageBoxHook& hook = messageBoxHook()) {
        hook(icon, text, QMessageBox::Ok);
        return nullptr;
    }
    QMessageBox* box = createMessageBox(parent, icon, text).release();
    // After release() the box owns itself; the returned pointer dangles once it has closed.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
    return box;
}

} // namespace vemo
