// The window title: character steps and width estimates, whole or scrolled
// captions, the marquee's period and fullscreen.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/window_title.h"
#include "text/language.h"

namespace {

// Drives the caption code with a simulated clock and checks both the returned text and the globals
// that carry its state between calls. A caption is first built from the language or planted by
// set_title, then next_window_title is asked repeatedly what to show; it answers null when the
// window's title should stay as it is. Position, mode and time of the last update survive from
// call to call, so the order of calls within a test matters.
struct WindowTitle : ::testing::Test {
    // Far enough from a last update of 0 that the first tick is not held back by the waiting time.
    uint32_t now = 100000;
    // The language must be chosen before the build, which composes the caption from its strings.
    void SetUp() override {
        set_language(LANGUAGE_FALLBACK);
        build_window_title();
    }
    // Plants a caption in the state a fresh build leaves: position 0, mode -1 for not yet decided,
    // and no earlier update. The character count has to be renewed along with the text.
    void set_title(const std::string &text) {
        snprintf(title_text, sizeof title_text, "%s", text.c_str());
        title_char_count = count_title_chars(title_text);
        title_scroll_pos = 0;
        title_scroll_mode = -1;
        title_last_update = 0;
    }
    // one unforced update 170 ms after the last
    const char *tick(int width = 1000, uint32_t flags = 0) {
        // The clock moves before the call, so a tick is always just due if the previous one was
        // shown.
        now += TITLE_UPDATE_MS;
        return next_window_title(flags, width, now, 0);
    }
};

}  // namespace

TEST(TitleChars, StepsAndWidths) {
    // Length is the number of bytes to step over, width the estimated pixels: 8 for narrow, 9 for
    // other characters below U+2E80, 16 for wide ones. Broken or truncated sequences step a single
    // byte, so the terminating zero is not jumped over.
    struct {
        const char *text;
        int length, width;
    } cases[] = {
        {"A", 1, 8},
        {"\xC3\xA9", 2, 9},             // é
        {"\xC0\x80", 2, 8},             // overlong forms count narrow
        {"\xC1\xBF", 2, 8},
        {"\xE2\x80\xA2", 3, 9},         // the bullet
        {"\xE2\xB9\xBF", 3, 9},         // U+2E7F, just below CJK
        {"\xE2\xBA\x80", 3, 16},        // U+2E80
        {"\xE4\xB8\xAD", 3, 16},        // a CJK character
        {"\xEF\xBC\x81", 3, 16},        // fullwidth exclamation mark
        {"\xE0\x81\x80", 3, 8},         // v = 0x40
        {"\xF0\x9F\x9A\x81", 4, 16},    // beyond U+FFFF
        {"\x80", 1, 8},                 // stray continuation byte
        {"\xF8\x88\x80\x80\x80", 1, 8},
        {"\xC3", 1, 8},                 // cut short by the end
        {"\xE2\x80", 1, 8},
        {"\xF0\x9F\x9A", 1, 8},
    };
    for (auto &c : cases) {
        int width = 0;
        EXPECT_EQ(title_char_step(c.text, &width), c.length) << c.text;
        EXPECT_EQ(width, c.width) << c.text;
    }
    // Four whole characters, then a truncated sequence whose two bytes count separately: 6
    // characters and 65 pixels.
    EXPECT_EQ(count_title_chars("a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x9A\x81\xE2\x80"), 6);
    EXPECT_EQ(estimate_title_width("a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x9A\x81\xE2\x80"), 8 + 9 + 16 + 16 + 8 + 8);
    EXPECT_EQ(count_title_chars(""), 0);
}

TEST_F(WindowTitle, ComposedFromTheLanguage) {
    const std::string bullet = "   \xE2\x80\xA2   ";
    std::string line = language_string(7);
    size_t mark = line.find("{1}");
    // A string without the placeholder is used unchanged.
    if (mark != std::string::npos) line.replace(mark, 3, language_string(1));
    const std::string want = std::string(language_string(2)) + bullet + language_string(4) + bullet +
                             language_string(6) + bullet + line;
    EXPECT_EQ(title_text, want);
    EXPECT_EQ(title_char_count, count_title_chars(want.c_str()));
    EXPECT_EQ(title_scroll_mode, -1);
}

TEST_F(WindowTitle, ThousandPixelsFit103AsciiCharacters) {
    // At 8 pixels a letter, 103 letters take 824 and 104 take 832. The room in a 1000 pixel window
    // is 830, the figure also used for wide characters below.
    set_title(std::string(103, 'a'));
    const char *out = next_window_title(0, 1000, now, 1);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(std::string(out), std::string(103, 'a'));
    // Mode 0 means the caption is shown whole, mode 1 that it scrolls.
    EXPECT_EQ(title_scroll_mode, 0);
    // shown whole once; later updates leave it alone until forced
    EXPECT_EQ(tick(), nullptr);
    EXPECT_NE(next_window_title(0, 1000, now, 1), nullptr);

    set_title(std::string(104, 'b'));
    out = next_window_title(0, 1000, now, 1);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(std::string(out), std::string(103, 'b'));
    EXPECT_EQ(title_scroll_mode, 1);
    // The first part is shown from position 0, and the position has already moved on for the next
    // call.
    EXPECT_EQ(title_scroll_pos, 1);
}

TEST_F(WindowTitle, UnforcedUpdatesWait170Milliseconds) {
    set_title(std::string(200, 'c'));
    ASSERT_NE(next_window_title(0, 1000, now, 1), nullptr);
    // This refused call must not renew the time of the last update, or the next one, a millisecond
    // later, would be refused too.
    EXPECT_EQ(next_window_title(0, 1000, now + 169, 0), nullptr);
    EXPECT_NE(next_window_title(0, 1000, now + 170, 0), nullptr);
    // the tick counter wraps
    title_last_update = 0xFFFFFFF0u;
    // The last update lies 16 ms before the wrap, so at 100 the elapsed time is 116 ms. At 170 -
    // 16 it is exactly 170, which is enough.
    EXPECT_EQ(next_window_title(0, 1000, 100, 0), nullptr);
    EXPECT_NE(next_window_title(0, 1000, 170 - 16, 0), nullptr);
}

TEST_F(WindowTitle, MarqueeRepeatsAfterTheTitleAndItsGap) {
    std::string title;
    for (int i = 0; i < 120; i++) title += (char)('A' + i % 26);
    set_title(title);
    // One round is 120 letters plus 10 spaces, 130 positions. The second copy of the title lets a
    // 41-character piece starting near the end run on into the next round.
    const std::string ring = title + std::string(10, ' ') + title;
    std::string first;
    for (int u = 0; u < 131; u++) {
        // Read before the tick, which advances it.
        const int pos = title_scroll_pos;
        const char *out = tick(500);  // room for 41 characters
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(std::string(out), ring.substr((size_t)pos, 41)) << u;
        if (u == 0) first = out;
        if (u == 130) {
            EXPECT_EQ(std::string(out), first);
        }
        // After update 129 the position wraps from 130 to 0, so update 130 shows the first piece
        // again and leaves 1.
        EXPECT_EQ(title_scroll_pos, u + 1 < 130 ? u + 1 : (u + 1) % 130);
    }
}

TEST_F(WindowTitle, WideCharactersScrollWhole) {
    std::string title;
    for (int i = 0; i < 60; i++) title += "\xE4\xB8\xAD";  // 60 x 16 px
    set_title(title);
    const char *out = next_window_title(0, 1000, now, 1);
    ASSERT_NE(out, nullptr);
    // 51 characters of 16 pixels fit into 830. At three bytes each that is 153 bytes, so no
    // character is cut in two.
    EXPECT_EQ(count_title_chars(out), 830 / 16);
    EXPECT_EQ(strlen(out), (size_t)(830 / 16) * 3);
}

TEST_F(WindowTitle, FullscreenChangesNothing) {
    set_title(std::string(300, 'd'));
    // Two updates first, so that a reset to zero would be told apart from an unchanged state.
    ASSERT_NE(tick(), nullptr);
    ASSERT_NE(tick(), nullptr);
    const int32_t pos = title_scroll_pos;
    const uint32_t last = title_last_update;
    EXPECT_EQ(tick(1000, SDL_WINDOW_FULLSCREEN_DESKTOP), nullptr);
    // Even a forced update yields nothing in fullscreen.
    EXPECT_EQ(next_window_title(SDL_WINDOW_FULLSCREEN, 1000, now + 999, 1), nullptr);
    EXPECT_EQ(title_scroll_pos, pos);
    EXPECT_EQ(title_last_update, last);
    // back in a window the marquee goes on where it stopped
    const char *out = tick();
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(title_scroll_pos, pos + 1);
}

TEST_F(WindowTitle, LanguageChangeRestartsTheMarquee) {
    set_title(std::string(300, 'e'));
    for (int i = 0; i < 5; i++) tick();
    EXPECT_EQ(title_scroll_pos, 5);
    // Rebuilding alone resets the scrolling; the language itself is not switched here.
    build_window_title();
    EXPECT_EQ(title_scroll_pos, 0);
    EXPECT_EQ(title_scroll_mode, -1);
    EXPECT_EQ(title_last_update, 0u);
    ASSERT_NE(next_window_title(0, 300, now, 1), nullptr);
}
