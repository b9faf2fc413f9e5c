// page.h -- the game in a web page: what the browser build adds to the
// desktop's code (compiled only by web/CMakeLists.txt).
//
// The page's program carries the fixed images but the glyph fonts; the
// pictures of a city and the text pictures of a language are fetched the
// first time they are needed, and the glyph fonts once the first frame is
// out, into the room their tables already point at (page_city_ready and
// page_image_ready are in platform/platform.h, as the desktop's code asks them).
// The node build carries them all.
#pragma once

#include <cstdint>

// true once the text pictures of language `index` are there (or could not be
// fetched: the text is then missing, as with an undecodable image); on the
// title screen its atlas of the title's pieces alone is enough, and the whole
// atlas follows once the first frame is out. The first call for a language
// starts its download, and once the player has switched languages, the ready
// one's two neighbours follow so that L does not wait
bool page_language_ready(int index);

// the input bits the page's touch controls hold now (none while a name is typed)
uint8_t page_held_bits(void);

// tells the page's script that a frame of the application state was drawn,
// and whether a city picture was missing from it (the first whole frame ends
// the loading bar; the browser tests follow the state, the pause, the water
// and the helicopter), and which language the game shows when that changed;
// when a name entry ends, the page hears the name (Module.nameEntered) and
// takes the game's recording (Module.lastRecording) for the online table
void page_frame_drawn(int app_state);

// the browser's frame loop in place of the desktop's; never returns
void page_main_loop(void (*frame)(void));
