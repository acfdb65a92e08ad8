#include "ui/panels/gradients/builtin_gradients.h"

#include "brush/gradient_presets.h"
#include "formats/palette/gradient_files.h"
#include "ui/texts/dialog_texts.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

// The bundle lives in the static interface library, whose registration a
// linker may drop: register it by hand once.
static void registerGradientResources() { Q_INIT_RESOURCE(gradients); }

namespace vemo {

std::vector<CGradient> builtinFileGradients()
{
    static const bool registered = (registerGradientResources(), true);
    (void)registered;
    std::vector<CGradient> out;
    const QDir folder(QStringLiteral(":/gradients"));
    for (const QString& name : folder.entryList({QStringLiteral("*.kvg")}, QDir::Files, QDir::Name)) {
        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = file.readAll();
        CGradient g;
        if (!parseGradientFile(bytes.constData(), size_t(bytes.size()), g))
            continue;
        g.setModifiedMark(true);
        out.push_back(std::move(g));
    }
    return out;
}

void appendBuiltinGradientSet(std::vector<CGradient>& list)
{
    const auto text = [](int id) { return dialogTexts(id).toStdWString(); };
    appendBuiltinGradients(list, {text(3060), text(3061), text(3063), text(3064), text(3065)},
                           builtinFileGradients());
}

} // namespace vemo
