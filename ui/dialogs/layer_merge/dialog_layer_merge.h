// The options of Merge All: whether hidden and text layers stay out of the
// merged image and in the stack, and whether the background colour goes
// under it. The choices are remembered for the session, the background on
// at first.
#pragma once

#include "commands/layer_commands.h"

#include <QtWidgets/QDialog>

class QCheckBox;

class DialogLayerMerge : public QDialog {
public:
    explicit DialogLayerMerge(QWidget* parent = nullptr);

    // The boxes as they stand; accept() also remembers them.
    vemo::TMergeAllOptions options() const;
    void accept() override;
    // A transparent document has no background colour to merge: the box is
    // then unchecked and cannot be checked.
    void setBackgroundAvailable(bool available);

    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QCheckBox* m_invisible;
    QCheckBox* m_text;
    QCheckBox* m_background;
};
