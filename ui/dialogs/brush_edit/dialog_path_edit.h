// The outline of a path tip as SVG-like path text: typed, or a preset put
// in by the list above it. The dialog only edits text; the caller puts the
// tip's text in, runs it and takes the text back when it is accepted.
#pragma once

#include <QtWidgets/QDialog>

class QComboBox;
class QPlainTextEdit;

class DialogPathEdit : public QDialog {
    Q_OBJECT
public:
    explicit DialogPathEdit(QWidget* parent = nullptr);

    QComboBox* presetCombo;
    QPlainTextEdit* pathEdit;

    // The edit holds the preset of that index (1 arrow, 2 square, 3 gem, 4
    // heart); any other index empties it.
    void onCombo(int index);
    // The edit's text as one line: line breaks dropped, nothing put in
    // their place.
    QString pathText() const;

    // Runs the dialog over a tip's text; true with the new text in *path
    // when it was accepted, false (path untouched) otherwise.
    static bool editPath(QWidget* parent, QString* path);
};
