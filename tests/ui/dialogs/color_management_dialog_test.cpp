// Color Management Settings acts on the document's colour manager the moment
// a control is used: the profile boxes load, clear or leave a profile, the
// monitor box switches the display profile, and the dialog warns when there
// is no display profile at all.
#include "ui/dialogs/color_management/dialog_cms.h"

#include "brush/paint_state.h"
#include "color/color_manager.h"
#include "support/offscreen_application.h"
#include "support/srgb_profile.h"
#include "ui/texts/message_box.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

using namespace vemo;

namespace {

// Each test gets a temporary folder holding two RGB profiles, which are scanned into the shared
// lists that fill the dialog's boxes. A test makes its own colour manager, passes it to dialog(),
// then drives the controls and checks manager, labels and redraw count together. The dialog works
// on the manager by reference, so the manager is declared first and destroyed last. m_refreshes
// counts the dialog's redraw requests over the whole test, so the expected numbers are running
// totals.
class ColorManagementDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Qt needs an application object before any widget exists, so this comes first.
        test::offscreenApplication();
        ASSERT_TRUE(m_dir.isValid());
        m_srgb = test::srgbProfileBytes();
        m_wide = test::wideGamutProfileBytes();
        ASSERT_FALSE(m_srgb.empty());
        ASSERT_FALSE(m_wide.empty());
        // The order of these two calls fixes the item numbers the tests use: sRGB becomes
        // description 0 and box item 2, the wide-gamut profile item 3.
        addListed("srgb.icc", m_srgb);
        addListed("wide.icc", m_wide);
    }

    void addListed(const QString& name, const std::vector<uint8_t>& bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
        // Closing flushes the bytes to disk; the scan on the next line opens the file by its path
        // and would otherwise risk reading it incomplete.
        file.close();
        ASSERT_TRUE(m_lists.scanProfiles(path.toStdWString()));
    }

    std::unique_ptr<DialogCMS> dialog(CColorManager& manager)
    {
        // The callback captures the fixture, which outlives the dialog because each test holds the
        // dialog as a local.
        auto d = std::make_unique<DialogCMS>(manager, m_lists, [this] { ++m_refreshes; }, m_dir.path());
        d->updateControls();
        return d;
    }

    template <class T>
    static T* child(const QWidget& parent, const QString& text)
    {
        // findChildren also searches nested widgets, so a control is found inside whichever group
        // box holds it. The text must match exactly; without a match the result is null.
        for (T* w : parent.findChildren<T*>())
            if (w->text() == text)
                return w;
        return nullptr;
    }

    QTemporaryDir m_dir;
    TColorProfileSettings m_lists;
    std::vector<uint8_t> m_srgb, m_wide;
    int m_refreshes = 0;
};

QStringList items(const QComboBox& box)
{
    QStringList out;
    for (int i = 0; i < box.count(); ++i)
        out << box.itemText(i);
    return out;
}

// What a profile label shows for a description.
std::string labelFor(const std::string& description)
{
    return description.empty() ? "-----" : description;
}

// One pixel of the picture through the manager's display conversion.
uint32_t shown(CColorManager& manager, uint32_t pixel)
{
    CImage32 image;
    if (!image.resize(1, 1))
        return 0;
    image.setPixel(0, 0, pixel);
    // The conversion works in place, so the pixel read back afterwards is the converted one.
    manager.applyToImage(image);
    return image.getPixel(0, 0);
}

TEST_F(ColorManagementDialog, ShowsEveryControlWithItsTextsAndTheManagersState)
{
    CColorManager manager; // no RGB profile: nothing to convert with
    auto d = dialog(manager);
    EXPECT_EQ(d->windowTitle(), "Color Management Settings");
    for (const char* title : {"RGB Profile", "CMYK Profile", "Display Profile"}) {
        bool found = false;
        for (QGroupBox* g : d->findChildren<QGroupBox*>())
            found = found || g->title() == title;
        EXPECT_TRUE(found) << title;
    }
    const QStringList rgb = items(*d->rgbBox());
    // Two fixed items, the title and "-----", come before the two scanned profiles. Item n from 2
    // on therefore shows description n - 2.
    ASSERT_EQ(rgb.size(), 4);
    EXPECT_EQ(rgb[0], "[ Select RGB Profile ]");
    EXPECT_EQ(rgb[1], "-----");
    EXPECT_EQ(rgb[2].toStdString(), m_lists.rgbDescriptions[0]);
    // Both scanned profiles are RGB ones, so the CMYK box has only its fixed items.
    EXPECT_EQ(items(*d->cmykBox()), QStringList({"[ Select CMYK Profile ]", "-----"}));
    EXPECT_EQ(d->rgbBox()->maxVisibleItems(), 30);
    EXPECT_EQ(d->rgbBox()->maximumWidth(), 370);
    EXPECT_EQ(items(*d->intentBox()),
              QStringList({"Perceptual", "Saturation", "Relative Colormetric", "Absolute Colormetric"}));
    EXPECT_EQ(d->rgbLabel()->text(), "-----");
    EXPECT_TRUE(d->rgbLabel()->font().bold());
    EXPECT_EQ(d->rgbLabel()->maximumWidth(), 370);
    EXPECT_FALSE(d->enableBox()->isEnabled()) << "no RGB profile, no colour management";
    EXPECT_FALSE(d->proofBox()->isEnabled());
    QCheckBox* monitor = child<QCheckBox>(*d, "Use Monitor Profile");
    ASSERT_TRUE(monitor);
    EXPECT_FALSE(monitor->isEnabled()) << "no monitor profile was found";
    // The tick shows the manager's setting, which starts switched on, while being enabled depends
    // on a monitor profile being present. The two are independent, so a box can be ticked and shut
    // at once.
    EXPECT_TRUE(monitor->isChecked());
    QPushButton* folder =
        child<QPushButton>(*d, "Open ICC Profile search target folder (Enumerate when launching)");
    ASSERT_TRUE(folder);
    EXPECT_EQ(folder->focusPolicy(), Qt::NoFocus);
    EXPECT_TRUE(child<QCheckBox>(*d, "Black Point Compensation")->isChecked());

    // From here the manager is changed directly, not through the controls, so the dialog learns of
    // it only through the updateControls() call below.
    ASSERT_TRUE(manager.setRgbProfileData(m_srgb.data(), m_srgb.size()));
    manager.setEnabled(true);
    manager.setIntent(3);
    manager.setBlackPointCompensation(false);
    manager.invalidate();
    d->updateControls();
    EXPECT_TRUE(d->enableBox()->isEnabled());
    EXPECT_TRUE(d->enableBox()->isChecked());
    EXPECT_FALSE(d->proofBox()->isEnabled()) << "no CMYK profile to proof with";
    EXPECT_EQ(d->rgbLabel()->text().toStdString(), manager.rgbProfileName());
    // The manager's intent number is the box's item number: 3 is the fourth item, "Absolute
    // Colormetric".
    EXPECT_EQ(d->intentBox()->currentIndex(), 3);
    EXPECT_FALSE(child<QCheckBox>(*d, "Black Point Compensation")->isChecked());
}

TEST_F(ColorManagementDialog, ProfileChoicesLoadClearOrLeaveTheProfile)
{
    CColorManager manager;
    auto d = dialog(manager);
    const int srgbItem = 2; // the lists keep the files' order

    d->onComboRGB(0); // the box's title
    EXPECT_EQ(m_refreshes, 0) << "the title item does nothing, not even a redraw";
    EXPECT_FALSE(manager.hasRgbProfile());

    d->onComboRGB(srgbItem);
    EXPECT_EQ(m_refreshes, 1);
    ASSERT_TRUE(manager.hasRgbProfile());
    EXPECT_EQ(manager.rgbProfileData(), m_srgb);
    // The test never calls invalidate() here, so a usable transform shows that the handler rebuilt
    // it.
    EXPECT_TRUE(manager.canDisplay()) << "the new profile's transform is built";
    EXPECT_TRUE(d->enableBox()->isEnabled());
    EXPECT_EQ(d->rgbLabel()->text().toStdString(), m_lists.rgbDescriptions[0]);

    // A listed file that is gone since the start leaves the profile in use.
    ASSERT_TRUE(QFile::remove(m_dir.filePath("wide.icc")));
    // Item 3 is the deleted wide.icc. The file is read when it is chosen, not kept from the scan,
    // so the choice fails; both the profile and the redraw count stay as they were.
    d->onComboRGB(srgbItem + 1);
    EXPECT_EQ(m_refreshes, 1);
    EXPECT_EQ(manager.rgbProfileData(), m_srgb);
    d->onComboRGB(99); // no such entry
    EXPECT_EQ(manager.rgbProfileData(), m_srgb);

    d->onComboRGB(1); // "-----"
    EXPECT_EQ(m_refreshes, 2);
    EXPECT_FALSE(manager.hasRgbProfile());
    EXPECT_FALSE(d->enableBox()->isEnabled());
    EXPECT_EQ(d->rgbLabel()->text(), "-----");

    // A file that is no profile of the box's kind empties the slot.
    QFile junk(m_dir.filePath("srgb.icc"));
    // The list still holds srgb.icc from the scan, so item 2 now leads to a file that opens but
    // holds no profile. Unlike a missing file, this clears the slot.
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly | QIODevice::Truncate));
    junk.write("not a profile");
    junk.close();
    // The slot was emptied above; filling it again gives the junk file something to remove.
    ASSERT_TRUE(manager.setRgbProfileData(m_wide.data(), m_wide.size()));
    d->onComboRGB(srgbItem);
    EXPECT_FALSE(manager.hasRgbProfile());
    EXPECT_EQ(d->rgbLabel()->text(), "-----");
}

TEST_F(ColorManagementDialog, SwitchesIntentAndBlackPointActAtOnce)
{
    const char* const cmykPath = "/usr/share/color/icc/ghostscript/default_cmyk.icc";
    // The scan has to come before dialog(), so that the CMYK box lists this profile as its item 2.
    ASSERT_TRUE(m_lists.scanProfiles(QString::fromLatin1(cmykPath).toStdWString()))
        << cmykPath << " is missing: tools/install-deps installs libgs-common";
    CColorManager manager;
    ASSERT_TRUE(manager.setRgbProfileData(m_srgb.data(), m_srgb.size()));
    manager.invalidate();
    auto d = dialog(manager);
    EXPECT_EQ(items(*d->cmykBox()).size(), 3);
    d->onComboCMYK(2);
    ASSERT_TRUE(manager.hasCmykProfile());
    EXPECT_TRUE(manager.canProof());
    // canProof() is already true, yet the box stays shut: it needs both a CMYK profile and colour
    // management switched on.
    EXPECT_FALSE(d->proofBox()->isEnabled()) << "no proof while colour management is off";

    d->enableBox()->click();
    EXPECT_TRUE(manager.isEnabled());
    EXPECT_TRUE(d->proofBox()->isEnabled());
    d->proofBox()->click();
    EXPECT_TRUE(manager.isProofing());
    d->enableBox()->click();
    EXPECT_FALSE(manager.isEnabled());
    EXPECT_FALSE(d->proofBox()->isEnabled());
    d->enableBox()->click();

    // The intent and black-point compensation rebuild the transforms: the
    // proof's ink changes with them.
    const auto ink = [&manager] {
        // One RGB pixel gives four 16-bit ink values. The manager is captured by reference, so
        // each call measures its transforms as they are at that moment.
        const uint8_t rgb[3] = {32, 128, 192};
        std::vector<uint16_t> out(4, 0);
        manager.toCmykRow(rgb, out.data(), 1);
        return out;
    };
    const std::vector<uint16_t> perceptual = ink();
    const int before = m_refreshes;
    d->intentBox()->setCurrentIndex(2);
    d->onComboIntent(2);
    EXPECT_EQ(manager.intent(), 2);
    EXPECT_NE(ink(), perceptual) << "relative colorimetric";
    QCheckBox* blackPoint = child<QCheckBox>(*d, "Black Point Compensation");
    ASSERT_TRUE(blackPoint);
    // Taken after the intent change, so that the next comparison differs by black point
    // compensation alone.
    const std::vector<uint16_t> withBlackPoint = ink();
    blackPoint->click();
    EXPECT_FALSE(manager.blackPointCompensation());
    EXPECT_NE(ink(), withBlackPoint);
    // One redraw for the intent and one for the click; moving the box's index by code adds none.
    EXPECT_EQ(m_refreshes, before + 2);

    d->onComboCMYK(1);
    EXPECT_FALSE(manager.hasCmykProfile());
    EXPECT_FALSE(d->proofBox()->isEnabled());
}

TEST_F(ColorManagementDialog, TheMonitorBoxSwitchesTheDisplayProfileAtOnce)
{
    CColorManager manager;
    ASSERT_TRUE(manager.setRgbProfileData(m_srgb.data(), m_srgb.size()));
    ASSERT_TRUE(manager.setMonitorProfileData(m_wide.data(), m_wide.size()));
    manager.setUseMonitorProfile(false);
    manager.setEnabled(true);
    manager.invalidate();
    auto d = dialog(manager);
    QCheckBox* monitor = child<QCheckBox>(*d, "Use Monitor Profile");
    ASSERT_TRUE(monitor);
    EXPECT_TRUE(monitor->isEnabled());
    EXPECT_FALSE(monitor->isChecked());
    QLabel* display = nullptr;
    // The label's text depends on the profile, so it is found through the title of its group box
    // instead.
    for (QGroupBox* g : d->findChildren<QGroupBox*>())
        if (g->title() == "Display Profile")
            display = g->findChild<QLabel*>();
    ASSERT_TRUE(display);
    // Kept from before the switch, to compare with the name shown once the monitor profile is in
    // use.
    const std::string builtin = manager.displayProfileName();
    EXPECT_EQ(display->text().toStdString(), labelFor(builtin));
    const uint32_t red = 0xFFFF0000u;
    EXPECT_EQ(shown(manager, red), red) << "sRGB onto the built-in sRGB shows the colour as it is";

    monitor->click();
    EXPECT_TRUE(manager.useMonitorProfile());
    EXPECT_EQ(m_refreshes, 1);
    EXPECT_EQ(display->text().toStdString(), labelFor(manager.displayProfileName()));
    EXPECT_NE(manager.displayProfileName(), builtin) << "the label names the monitor's profile";
    EXPECT_NE(shown(manager, red), red) << "a wide-gamut monitor needs a less saturated red";
}

TEST_F(ColorManagementDialog, ShowingWithoutADisplayProfileWarns)
{
    QStringList warnings;
    // The hook answers Ok in place of a real message box, which would wait for a user. It writes
    // to the local list by reference, so it must be replaced before that list goes out of scope.
    const TMessageBoxHook before = setMessageBoxHook(
        [&warnings](QMessageBox::Icon icon, const QString& text, QMessageBox::StandardButtons) {
            if (icon == QMessageBox::Warning)
                warnings << text;
            return QMessageBox::Ok;
        });
    {
        CColorManager manager;
        auto d = dialog(manager);
        d->show();
        // Showing a visible widget again does nothing, so it is hidden before the second show()
        // can run the check anew.
        d->hide();
        EXPECT_TRUE(warnings.isEmpty()) << "the built-in sRGB profile displays";
        // With no monitor profile loaded, emptying the built-in slot leaves nothing to display
        // with.
        manager.clearSlot(CColorManager::kBuiltinSlot);
        d->show();
        d->hide();
    }
    setMessageBoxHook(before);
    // Comparing the whole list also proves that the warning came exactly once, from the second
    // showing.
    EXPECT_EQ(warnings, QStringList({"It is necessary to adjust the color of the display and link the ICC "
                                     "profile to the display"}));
}

} // namespace
