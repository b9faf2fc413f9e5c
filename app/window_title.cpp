// The window title: the game title with the help lines, scrolled through the
// title bar when the window is too narrow, and under X11 also written into
// the window's UTF-8 name properties with the short title as the icon name.
#ifndef __EMSCRIPTEN__
#include <SDL2/SDL_syswm.h>
#include <dlfcn.h>
#endif

#include <cstdio>
#include <cstring>

#include "app/window_title.h"
#include "text/language.h"

// Composes the caption of the window and moves it along when the window is too narrow for it.
// build_window_title joins the texts of the current language and resets the scroll state, so it
// has to run before the first update and again after the language changes. update_window_title
// then asks next_window_title for a caption and passes a non-null one to set_window_title_utf8.
// The scroll position counts characters, not bytes, and both the counting and the scrolling step
// through the text with title_char_step so that they agree.
char title_text[TITLE_TEXT_BYTES];
int32_t title_char_count = 0;
int32_t title_scroll_pos = 0;
// -1 means nothing shown since the title was built, 0 that the whole title is shown, 1 that it
// scrolls.
int32_t title_scroll_mode = -1;
uint32_t title_last_update = 0;

static char title_scroll_text[TITLE_SCROLL_BYTES];
static char title_output[TITLE_TEXT_BYTES];

// Returns the character's length in bytes and sets an estimated width in pixels. The text must not
// be at its end: a terminator would count as one byte and lead the caller past it. The tests for
// non-zero following bytes keep a cut sequence from doing the same.
int title_char_step(const char *text, int *width) {
    const uint8_t *p = (const uint8_t *)text;
    const uint8_t b = p[0];
    if (b < 0x80) {
        *width = 8;
        return 1;
    }
    if (b >= 0xC0 && b <= 0xDF && p[1]) {
        *width = b <= 0xC1 ? 8 : 9;
        return 2;
    }
    if (b >= 0xE0 && b <= 0xEF && p[1] && p[2]) {
        // The modulo drops the marker bits of the first byte. The third byte is left out, as its
        // six low bits cannot move a value across 0x2E80, a multiple of 64. E2 80 A2 gives 0x2000
        // and width 9; E6 97 A5 gives 0x65C0 and width 16.
        uint32_t v = ((uint32_t)b * 4096u) % 65536u | (uint32_t)(p[1] & 0x3F) * 64u;
        *width = v <= 0x7F ? 8 : v < 0x2E80 ? 9 : 16;
        return 3;
    }
    if (b >= 0xF0 && b <= 0xF7 && p[1] && p[2] && p[3]) {
        *width = 16;
        return 4;
    }
    // stray continuation bytes and cut sequences count as one narrow character
    *width = 8;
    return 1;
}

int32_t count_title_chars(const char *text) {
    int32_t count = 0;
    int width;
    while (*text) {
        text += title_char_step(text, &width);
        count++;
    }
    return count;
}

int32_t estimate_title_width(const char *text) {
    int32_t sum = 0;
    int width;
    while (*text) {
        text += title_char_step(text, &width);
        sum += width;
    }
    return sum;
}

void build_window_title(void) {
    const char *line_template = language_string(STR_HELP_LANGUAGE);
    char line[200];
    // The language name replaces the first "{1}"; mark + 3 continues after those three bytes. A
    // template without the mark is used as it is.
    const char *mark = strstr(line_template, "{1}");
    if (mark)
        snprintf(line, sizeof line, "%.*s%s%s", (int)(mark - line_template), line_template,
                 language_string(STR_LANGUAGE_NAME), mark + 3);
    else
        snprintf(line, sizeof line, "%s", line_template);
    snprintf(title_text, sizeof title_text, "%s   \xE2\x80\xA2   %s   \xE2\x80\xA2   %s   \xE2\x80\xA2   %s",
             language_string(STR_TITLE), language_string(STR_HELP_FLY), language_string(STR_HELP_KEYS), line);
    title_char_count = count_title_chars(title_text);
    title_scroll_pos = 0;
    title_last_update = 0;
    // Makes the next caption go out even when it fits, since next_window_title skips a fitting
    // title only in mode 0.
    title_scroll_mode = -1;
}

// Returns null when the caption should stay as it is. Otherwise the result points into
// title_output, which the next call may overwrite.
const char *next_window_title(uint32_t window_flags, int window_width, uint32_t now, int force) {
    if (window_flags & SDL_WINDOW_FULLSCREEN) return nullptr;
    // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFFF6 to 10 is 20
    // ms.
    if (!force && (uint32_t)(now - title_last_update) < TITLE_UPDATE_MS) return nullptr;
    const int room = window_width - TITLE_MARGIN;

    if (estimate_title_width(title_text) > room) {
        // The second copy lets the visible part run past the end of the first. With 50 characters
        // the positions go from 0 to 59, and 60 would look like 0 again.
        snprintf(title_scroll_text, sizeof title_scroll_text, "%s          %s", title_text, title_text);
        const char *p = title_scroll_text;
        int width;
        for (int i = 0; i < title_scroll_pos && *p; i++) p += title_char_step(p, &width);
        size_t copied = 0;
        int sum = 0;
        // A character has at most 4 bytes, so starting below TITLE_TEXT_BYTES - 5 leaves room for
        // it and the terminator.
        while (*p && copied < TITLE_TEXT_BYTES - 5) {
            int length = title_char_step(p, &width);
            if (sum + width > room) break;
            sum += width;
            memcpy(title_output + copied, p, (size_t)length);
            copied += (size_t)length;
            p += length;
        }
        title_output[copied] = 0;
        title_scroll_mode = 1;
        // the title plus the ten-blank gap, then around again
        if (title_scroll_pos < title_char_count + 9)
            title_scroll_pos++;
        else
            title_scroll_pos = 0;
    } else {
        if (!force && title_scroll_mode == 0) return nullptr;
        title_scroll_mode = 0;
        // If the window gets too narrow later, scrolling starts from the beginning of the title.
        title_scroll_pos = 0;
        snprintf(title_output, sizeof title_output, "%s", title_text);
    }
    title_last_update = now;
    return title_output;
}

void update_window_title(SDL_Window *win, int force) {
    if (!win) return;
    const uint32_t flags = SDL_GetWindowFlags(win);
    // SDL's desktop fullscreen flag contains this bit too, so both kinds of fullscreen stop here
    // and the scroll position rests.
    if (flags & SDL_WINDOW_FULLSCREEN) return;
    const uint32_t now = SDL_GetTicks();
    // most frames stop here, having read only the flags and the clock
    if (!force && (uint32_t)(now - title_last_update) < TITLE_UPDATE_MS) return;
    int width = 0, height = 0;
    SDL_GetWindowSize(win, &width, &height);
    const char *caption = next_window_title(flags, width, now, force);
    if (caption) set_window_title_utf8(win, caption, language_string(STR_TITLE));
}

#ifdef __EMSCRIPTEN__
// in the page SDL sets the document's title: the game's name alone, as a
// moving caption in a tab, a bookmark or the history reads as noise
void set_window_title_utf8(SDL_Window *win, const char *, const char *name) {
    if (!name) return;
    // Comparing first means the document's title is set only when the name has changed, not on
    // each scroll step.
    const char *now = SDL_GetWindowTitle(win);
    if (!now || strcmp(now, name) != 0) SDL_SetWindowTitle(win, name);
}
#else
// libX11 is not linked: loaded on first use and kept
static void *x11_library;

// These types must match Xlib's own declarations, because dlsym returns untyped addresses and the
// compiler cannot check the calls.
typedef Atom (*InternAtomFunction)(Display *, const char *, Bool);
typedef int (*ChangePropertyFunction)(Display *, Window, Atom, Atom, int, int, const unsigned char *, int);
typedef int (*FlushFunction)(Display *);

void set_window_title_utf8(SDL_Window *win, const char *title, const char *icon_title) {
    // This works on any video driver. The X11 properties come after it, so that they replace what
    // SDL wrote.
    SDL_SetWindowTitle(win, title);
    if (!icon_title) icon_title = title;

    SDL_SysWMinfo info;
    // SDL_GetWindowWMInfo needs the version filled in beforehand and fails without it.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(win, &info)) return;
    if (info.subsystem != SDL_SYSWM_X11 || !info.info.x11.display) return;
    // After a failed load the pointer stays null, so the next caption tries again.
    if (!x11_library) x11_library = dlopen("libX11.so.6", RTLD_LAZY);
    if (!x11_library) return;
    auto intern_atom = reinterpret_cast<InternAtomFunction>(dlsym(x11_library, "XInternAtom"));
    auto change_property = reinterpret_cast<ChangePropertyFunction>(dlsym(x11_library, "XChangeProperty"));
    auto flush = reinterpret_cast<FlushFunction>(dlsym(x11_library, "XFlush"));
    if (!intern_atom || !change_property || !flush) return;

    Display *display = info.info.x11.display;
    Window xwindow = info.info.x11.window;
    const Atom utf8 = intern_atom(display, "UTF8_STRING", False);
    const struct {
        const char *name;
        const char *text;
    } properties[] = {
        {"_NET_WM_NAME", title},
        {"_NET_WM_ICON_NAME", icon_title},
        {"WM_NAME", title},
        {"WM_ICON_NAME", icon_title},
    };
    for (auto &p : properties) {
        Atom atom = intern_atom(display, p.name, False);
        // With format 8 the length counts bytes, so strlen is right for UTF-8 text; the terminator
        // is not sent.
        change_property(display, xwindow, atom, utf8, 8, PropModeReplace, (const unsigned char *)p.text,
                        (int)strlen(p.text));
    }
    // Xlib buffers these requests; the flush sends them now instead of with some later call.
    flush(display);
}
#endif
