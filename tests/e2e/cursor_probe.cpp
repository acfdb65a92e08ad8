// The pointer's cursor as the X server shows it, for the scenarios: one
// line "cursor NAME WxH HOTX,HOTY HASH" (NAME "-" when the cursor has none,
// HASH a hash of the picture's pixels), so that a scenario can tell apart
// the cursors the program shows at different places.
//
//   cursor_probe
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <cstdint>
#include <cstdio>

int main()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "cursor_probe: no X display\n");
        return 1;
    }
    int event = 0;
    int error = 0;
    if (!XFixesQueryExtension(display, &event, &error)) {
        std::fprintf(stderr, "cursor_probe: the X server has no XFIXES\n");
        XCloseDisplay(display);
        return 1;
    }
    XFixesCursorImage* image = XFixesGetCursorImage(display);
    if (!image) {
        std::fprintf(stderr, "cursor_probe: no cursor image\n");
        XCloseDisplay(display);
        return 1;
    }
    uint64_t hash = 1469598103934665603ull; // FNV-1a over the ARGB words
    const unsigned long count = static_cast<unsigned long>(image->width) * image->height;
    for (unsigned long i = 0; i < count; ++i) {
        hash ^= static_cast<uint32_t>(image->pixels[i]);
        hash *= 1099511628211ull;
    }
    const char* name = image->name && image->name[0] ? image->name : "-";
    std::printf("cursor %s %ux%u %u,%u %016llx\n", name, unsigned(image->width),
                unsigned(image->height), unsigned(image->xhot), unsigned(image->yhot),
                static_cast<unsigned long long>(hash));
    XFree(image);
    XCloseDisplay(display);
    return 0;
}
