/*
 * Finds the colour profile of the display and gives it to a colour manager. The candidates are
 * tried in order, first the named file and then the X root window property, and each must pass the
 * same lcms2 check before it is accepted. An empty byte array stands for "no profile" throughout,
 * and applyDisplayProfile answers it by clearing the manager's monitor profile.
 */
#include "ui/app/display_profile.h"

#include "color/color_manager.h"
#include "core/numeric.h"

#include <QtCore/QFile>
#include <QtGui/QGuiApplication>

#include <lcms2.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace vemo {

namespace {

// xcb replies are allocated with malloc and belong to the caller, so they need free rather than
// delete.
struct TFreeReply {
    void operator()(void* p) const { std::free(p); }
};
template <class T>
using TReply = std::unique_ptr<T, TFreeReply>;

// The property is outside input: another client may have put anything there.
bool isRgbDisplayProfile(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return false;
    cmsHPROFILE profile = cmsOpenProfileFromMem(bytes.constData(), static_cast<cmsUInt32Number>(bytes.size()));
    if (!profile)
        return false;
    bool usable = false;
    if (cmsGetColorSpace(profile) == cmsSigRgbData) {
        // Opening reads only the header and the tag list; a transform reads
        // the tags themselves, so a cut or broken profile fails here.
        cmsHPROFILE srgb = cmsCreate_sRGBProfile();
        // The profile is the destination here, the role a monitor profile plays. Without the sRGB
        // source no transform is made and the profile counts as unusable.
        cmsHTRANSFORM t = srgb ? cmsCreateTransform(srgb, TYPE_RGB_8, profile, TYPE_RGB_8, INTENT_PERCEPTUAL, 0)
                               : nullptr;
        usable = t != nullptr;
        if (t)
            cmsDeleteTransform(t);
        if (srgb)
            cmsCloseProfile(srgb);
    }
    cmsCloseProfile(profile);
    return usable;
}

QByteArray readProfileFile(const QString& path)
{
    QFile file(path);
    // The size is tested before reading, so an oversized file is never loaded into memory.
    if (!file.open(QIODevice::ReadOnly) || file.size() <= 0 || file.size() > kMaxDisplayProfileBytes)
        return {};
    return file.readAll();
}

} // namespace

QByteArray x11DisplayProfile(const char* display)
{
    int screenIndex = 0;
    xcb_connection_t* connection = xcb_connect(display, &screenIndex);
    if (!connection)
        return {};
    QByteArray bytes;
    // xcb_connect reports failure through this error state rather than a null pointer, and even a
    // failed connection must be released by the xcb_disconnect below.
    if (!xcb_connection_has_error(connection)) {
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
        // The iterator starts at screen 0 and steps to the one the display name selects; for
        // ":0.1" that is one step. If the screens run out, rem is 0 and the property is not asked
        // for.
        for (int i = 0; i < screenIndex && screens.rem; ++i)
            xcb_screen_next(&screens);
        static const char kName[] = "_ICC_PROFILE";
        // The 1 means "only if it exists": when no client has ever used the name, the reply holds
        // XCB_ATOM_NONE and no atom is created. The length leaves out the terminating zero.
        TReply<xcb_intern_atom_reply_t> atom(xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 1, sizeof kName - 1, kName), nullptr));
        if (screens.rem && atom && atom->atom != XCB_ATOM_NONE) {
            const xcb_window_t root = screens.data->root;
            // First only the size, so a huge property is refused before it is fetched.
            TReply<xcb_get_property_reply_t> head(xcb_get_property_reply(
                connection, xcb_get_property(connection, 0, root, atom->atom, XCB_GET_PROPERTY_TYPE_ANY, 0, 0),
                nullptr));
            // A request for zero length returns no data, so bytes_after is the whole size. A
            // missing property has format 0 and fails the first test.
            if (head && head->format == 8 && head->bytes_after > 0 &&
                head->bytes_after <= static_cast<uint32_t>(kMaxDisplayProfileBytes)) {
                // The protocol counts the length in 4-byte units, rounded up: 3145 bytes need 3148
                // / 4 = 787.
                const uint32_t longs = (head->bytes_after + 3) / 4;
                TReply<xcb_get_property_reply_t> value(xcb_get_property_reply(
                    connection,
                    xcb_get_property(connection, 0, root, atom->atom, XCB_GET_PROPERTY_TYPE_ANY, 0, longs),
                    nullptr));
                // Another client may replace the property between the two requests, so format and
                // length are checked anew.
                if (value && value->format == 8) {
                    const int length = xcb_get_property_value_length(value.get());
                    // QByteArray copies the bytes, which is needed because the reply is freed at
                    // the end of this block.
                    if (length > 0 && length <= kMaxDisplayProfileBytes)
                        bytes = QByteArray(static_cast<const char*>(xcb_get_property_value(value.get())), length);
                }
            }
        }
    }
    xcb_disconnect(connection);
    return bytes;
}

QByteArray displayProfileBytes()
{
    const std::wstring name = displayProfileName();
    if (!name.empty()) {
        // A file that is missing, too large or not a usable RGB profile gives no error; the search
        // goes on to the X property.
        const QByteArray bytes = readProfileFile(QString::fromStdWString(name));
        if (isRgbDisplayProfile(bytes))
            return bytes;
    }
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        const QByteArray bytes = x11DisplayProfile();
        if (isRgbDisplayProfile(bytes))
            return bytes;
    }
    return {};
}

void applyDisplayProfile(CColorManager& manager, bool useMonitorProfile)
{
    const QByteArray bytes = displayProfileBytes();
    // Data the manager refuses is treated like no profile, so an earlier display's profile does
    // not stay in use.
    if (bytes.isEmpty() ||
        !manager.setMonitorProfileData(bytes.constData(), static_cast<size_t>(bytes.size())))
        manager.clearMonitorProfile();
    manager.setUseMonitorProfile(useMonitorProfile);
    manager.invalidate();
}

} // namespace vemo
