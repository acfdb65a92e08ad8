// The tip pictures of the built-in roller brushes, drawn by this program's
// own code: a stalk with leaves (three kinds), an arrow, noodles and a band of
// birds, each laid side by side along the path by the roller. They are
// written into the brush bitmap folder once, where a user may replace them.
#pragma once

#include <QtCore/QString>
#include <QtGui/QImage>

// The tip file of built-in brush i; "" for a brush without one.
QString builtinTipFile(int i);
// The picture of a built-in tip file (8-bit RGBA, transparent around the
// drawing); a null image for any other name.
QImage builtinTipPicture(const QString& file);
// Writes every built-in tip picture that the folder does not hold yet;
// returns how many were written. Files already there are kept.
int installBuiltinTips(const QString& folder);
