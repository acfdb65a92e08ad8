// The program's message boxes: an empty title, standard buttons, and the text
// shown as plain text.
//
// Messages embed file paths, document names and layer names. On Linux a file
// may be named "<img src=x>.kvp", and a box left to guess the format would
// show such a name as markup; plain text shows it as written.
#pragma once

#include <QtWidgets/QMessageBox>

#include <functional>
#include <memory>

namespace vemo {

// A box with an empty title, the icon, the plain text and the buttons. The
// caller owns it (parent only places it).
std::unique_ptr<QMessageBox> createMessageBox(
    QWidget* parent, QMessageBox::Icon icon, const QString& text,
    QMessageBox::StandardButtons buttons = QMessageBox::Ok,
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

// Sets the informative text (the second paragraph) as plain text too; Qt
// makes its label separately and leaves it guessing.
void setPlainInformativeText(QMessageBox& box, const QString& text);

// Shows a box made by createMessageBox modally and returns the button that
// closed it.
QMessageBox::StandardButton execMessageBox(
    QWidget* parent, QMessageBox::Icon icon, const QString& text,
    QMessageBox::StandardButtons buttons = QMessageBox::Ok,
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

// A box with only OK, shown without waiting for it: the caller goes on at
// once, and the box deletes itself when closed. For warnings that need no
// answer, so a run of them (several files that cannot be opened) does not
// hold the program up one by one. Returns the box shown (null under the
// hook below).
QMessageBox* showMessageBox(QWidget* parent, QMessageBox::Icon icon, const QString& text);

// What execMessageBox and showMessageBox call instead of showing a box, while one is set: the
// icon, the text and the buttons, and it answers with the button pressed.
// Tests read the messages through it rather than block on a modal box; an
// empty function restores the real boxes. Returns the one set before.
using TMessageBoxHook = std::function<QMessageBox::StandardButton(
    QMessageBox::Icon icon, const QString& text, QMessageBox::StandardButtons buttons)>;
TMessageBoxHook setMessageBoxHook(TMessageBoxHook hook);

} // namespace vemo
