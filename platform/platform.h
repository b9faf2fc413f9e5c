// platform.h -- what the web page's build does differently from the desktop's.
//
// Code that differs asks these, so both builds compile the same lines.
// (Threads need nothing here: in the page SDL_CreateThread fails, and the
// image decodes then run one after another on the main thread.)
#pragma once

#ifdef __EMSCRIPTEN__
// the page's mmap cannot unmap part of a mapping, and has no huge pages
enum { PLATFORM_HUGE_PAGES = 0 };
// the canvas's backing store in device pixels (devicePixelRatio), kept so by SDL on resize and zoom
enum { PLATFORM_DEVICE_PIXELS = 1 };
// false while a city's picture is still on its way to the page (web/page.cpp);
// the first question for a city sends for it
bool page_city_ready(int city);
// false while fixed image `image` (render/textures.h: the glyph fonts) is on
// its way to the page; the first question sends for it
bool page_image_ready(int image);
#else
enum { PLATFORM_HUGE_PAGES = 1 };
enum { PLATFORM_DEVICE_PIXELS = 0 };
inline bool page_city_ready(int) { return true; }
inline bool page_image_ready(int) { return true; }
#endif
