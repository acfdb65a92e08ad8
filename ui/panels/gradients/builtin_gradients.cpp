#include "ui/panels/gradients/builtin_gradients.h"

#include "brush/gradient_presets.h"
#include "formats/palette/gradient_files.h"
#include "ui/texts/dialog_texts.h"

#include <QtCore/QFile>

// The bundle lives in the static interface library, whose registration a
// linker may drop: register it by hand once.
static void registerGradientResources() { Q_INIT_RESOURCE(gradients); }

namespace vemo {

namespace {

// A resource family: its base name, its member count (a family of one is
// named as it stands, the others with 1 .. n appended) and the text its
// members show.
struct TGradientFamily {
    const char* name;
    int members;
    int text;
};

// In the order the set lists them.
const TGradientFamily kGradientFamilies[] = {
    {"Z0_BlueNeon", 1, 3140}, {"Z0_Chamomile", 1, 3141}, {"Z0_Citron", 1, 3142}, {"Z0_Fireplace", 1, 3143},
    {"Z0_Hibiscus", 1, 3144}, {"Z0_Lollipop", 1, 3145}, {"Z0_RedHot", 1, 3146}, {"Z0_Relax", 1, 3147},
    {"Z0_Retro", 1, 3148}, {"Z0_Twilight", 1, 3149}, {"Z0_Vivid", 1, 3150}, {"Z0_Warm", 1, 3151},
    {"Hydrangea", 1, 3100}, {"Antique", 1, 3101}, {"Aurora", 3, 3102}, {"Cassis", 1, 3103},
    {"Colorful", 1, 3104}, {"Chic", 2, 3105}, {"Sepia", 5, 3106}, {"Denim", 1, 3107},
    {"Noir", 1, 3108}, {"Pastel", 2, 3109}, {"Peach", 1, 3110}, {"Macaroon", 1, 3111},
    {"Agate", 1, 3112}, {"Rose", 1, 3113}, {"Dark Forest", 1, 3114}, {"Summer", 3, 3115},
    {"Summer Forest", 1, 3116}, {"Dawn", 1, 3117}, {"Gold - Gloss", 3, 3118}, {"Gold", 5, 3119},
    {"Silver - Gloss", 2, 3120}, {"Silver", 4, 3121}, {"Autumn Foliage", 1, 3122}, {"Autumn", 3, 3123},
    {"Spring", 3, 3124}, {"Blue Sky", 2, 3125}, {"Light Color Gradient", 6, 3126}, {"Morning Glow", 2, 3127},
    {"Winter", 3, 3128}, {"Copper - Gloss", 4, 3129}, {"Copper", 4, 3130}, {"Dark Color Gradient", 2, 3131},
    {"Gemstone - Amethyst", 1, 3132}, {"Gemstone - Fluorite", 1, 3133}, {"Gemstone - Malachite", 1, 3134},
    {"Night Sky", 1, 3135}, {"Cherry Blossoms at Night", 1, 3136}, {"Dawing Sky", 1, 3137}, {"Dusk", 3, 3138},
};

} // namespace

bool loadBuiltinGradient(const QString& resourceName, const QString& displayName, std::vector<CGradient>& list)
{
    static const bool registered = (registerGradientResources(), true);
    (void)registered;
    // Read straight from the bundle: the bytes are checked like any file's.
    QFile file(QStringLiteral(":/grads/") + resourceName + QStringLiteral(".kvg"));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    CGradient g;
    if (!parseGradientFile(bytes.constData(), size_t(bytes.size()), g))
        return false;
    const std::wstring name = displayName.toStdWString();
    g.setName(name);
    g.setSource(name, g.sourceType(), g.sourceSpread(), g.sourceAntialias(), g.sourceHue(), g.sourceRepeat());
    g.setModifiedMark(true);
    list.push_back(std::move(g));
    return true;
}

std::vector<CGradient> builtinFileGradients()
{
    std::vector<CGradient> out;
    for (const TGradientFamily& family : kGradientFamilies) {
        const QString base = QString::fromLatin1(family.name);
        const QString shown = dialogTexts(family.text);
        for (int k = 1; k <= family.members; ++k)
            (void)loadBuiltinGradient(family.members == 1 ? base : base + QString::number(k), shown, out);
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
