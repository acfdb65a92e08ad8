// A stand-in page host for the store scenarios, one that makes a window of
// its own as the real host does: it reads the page's line, beats, makes a
// window of the light page colour with a dark bar (what the scenarios take
// for a page), names it, and at the program's word to show it does what
// the file $STANDIN_MODE says (read at its start):
//   map       maps it, as a host whose page is ready does
//   never     never maps it
//   unmap     maps it, and unmaps it once the file $STANDIN_MODE.go exists
//   destroy   maps it, and destroys it once the file $STANDIN_MODE.go exists
// It ends when its input does, as the real host does.
//
//   marrowlark_page_host (this program under the host's name)
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

std::string fileText(const std::string& path)
{
    std::ifstream in(path);
    std::string word;
    in >> word;
    return word;
}

bool exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

void say(const char* line)
{
    std::fputs(line, stdout);
    std::fflush(stdout);
}

} // namespace

int main()
{
    const char* modeFile = std::getenv("STANDIN_MODE");
    if (!modeFile)
        return 2;
    const std::string mode = fileText(modeFile);
    const std::string go = std::string(modeFile) + ".go";
    std::string input;
    char c = 0;
    while (read(0, &c, 1) == 1 && c != '\n')
        input += c;
    if (c != '\n')
        return 2;
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return 1;
    say("beat\n");
    const int screen = DefaultScreen(display);
    const Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, 640, 400,
                                              0, BlackPixel(display, screen), 0xFAFAFA);
    const long pid = long(getpid());
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&pid), 1);
    XSelectInput(display, window, ExposureMask);
    GC gc = XCreateGC(display, window, 0, nullptr);
    XSetForeground(display, gc, BlackPixel(display, screen));
    XSync(display, False);
    char line[64];
    std::snprintf(line, sizeof line, "window %lu\n", static_cast<unsigned long>(window));
    say(line);

    bool shown = false;
    bool done = false;
    std::string pending;
    for (;;) {
        pollfd fds[2] = {{0, POLLIN, 0}, {ConnectionNumber(display), POLLIN, 0}};
        if (poll(fds, 2, 200) < 0)
            return 1;
        if (fds[0].revents & (POLLIN | POLLHUP)) {
            char buffer[256];
            const ssize_t n = read(0, buffer, sizeof buffer);
            if (n <= 0)
                return 0; // the program's end of the channel
            pending.append(buffer, size_t(n));
            if (pending.find("show\n") != std::string::npos && !shown) {
                shown = true;
                if (mode != "never")
                    XMapWindow(display, window);
                XFlush(display);
            }
        }
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == Expose && !done)
                XFillRectangle(display, window, gc, 20, 20, 400, 40);
        }
        if (shown && !done && (mode == "unmap" || mode == "destroy") && exists(go)) {
            done = true;
            if (mode == "unmap")
                XUnmapWindow(display, window);
            else
                XDestroyWindow(display, window);
            XFlush(display);
        }
        say("beat\n");
    }
}
