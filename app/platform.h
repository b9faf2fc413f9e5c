// platform.h -- what the web page's build cannot do that the desktop's does.
//
// Code that differs asks these constants, so both builds compile the same
// lines. (Threads need no constant: in the page SDL_CreateThread fails, and
// the image decodes then run one after another on the main thread.)
#pragma once

#ifdef __EMSCRIPTEN__
// the page's mmap cannot unmap part of a mapping, and has no huge pages
enum { PLATFORM_HUGE_PAGES = 0 };
#else
enum { PLATFORM_HUGE_PAGES = 1 };
#endif
