// Shaping a piece of text: each character gets a font (the language's own
// script font, else the Latin one), FriBidi gives the embedding levels and
// the visual order of the runs, HarfBuzz shapes each run of one level, font
// and script in its direction with the text around it as context.
#include "tools/bake_lang.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fribidi.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include <hb-ot.h>
#include <hb.h>
#include <unordered_map>

// Naskh and Nastaliq sit small on their em next to the Latin letters around
// them: their em is scaled so that the body of their heh (a letter of
// x-height, which every Arabic word has) is as tall as the Latin x
static const uint32_t BODY_LETTER[FONT_ROLES] = {0, 0, 0x0647, 0x06C1, 0, 0, 0, 0};

// a glyph's outline in font units, y up, quadratic pieces made cubic
struct PathOp {
    // Decides how much of p is in use: move and line fill only p[0] and p[1], the end point; a
    // cubic fills all six as first control point, second control point, end point.
    int kind;  // 0 move, 1 line, 3 cubic
    double p[6];
};

struct LoadedFont {
    // Both handles open the same file and the same face index, so a glyph id that HarfBuzz returns
    // can be loaded straight from FreeType.
    FT_Face ft = nullptr;
    hb_font_t *hb = nullptr;
    double scale = 1.0;
    double upem = 1000.0;
    // Cache by glyph id, filled by outline_of(). The outlines stay in font units, so one entry
    // serves text of different sizes.
    std::unordered_map<uint32_t, std::vector<PathOp>> outlines;
};

struct FontSet {
    FT_Library lib = nullptr;
    LoadedFont fonts[2];  // the language's own, then the Latin fallback
    int count = 0;
    int right_to_left = 0;
    bool nastaliq = false;  // the language's own font is the Nastaliq
    bool own_digits = false;
    hb_language_t language = nullptr;
};

// Opens one face twice, in FreeType for outlines and in HarfBuzz for shaping. With a family name
// it first searches the collection for the matching face; without one it takes face 0. On failure
// it returns false with *error set.
static bool load_font(FontSet *set, const std::string &path, const char *family, double scale, LoadedFont *out,
                      std::string *error) {
    FT_Long index = 0;
    if (family) {
        // pick the collection's face by its family name
        FT_Face probe;
        // A negative face index makes FreeType only examine the file, which is enough to read
        // num_faces.
        if (FT_New_Face(set->lib, path.c_str(), -1, &probe)) {
            *error = "cannot open " + path;
            return false;
        }
        FT_Long faces = probe->num_faces;
        FT_Done_Face(probe);
        index = -1;
        // Stops at the first face with the wanted name. A face that fails to open is passed over,
        // so it does not end the search.
        for (FT_Long i = 0; i < faces && index < 0; i++) {
            FT_Face f;
            if (FT_New_Face(set->lib, path.c_str(), i, &f)) continue;
            if (f->family_name && !strcmp(f->family_name, family)) index = i;
            FT_Done_Face(f);
        }
        if (index < 0) {
            *error = std::string("no face ") + family + " in " + path;
            return false;
        }
    }
    if (FT_New_Face(set->lib, path.c_str(), index, &out->ft)) {
        *error = "cannot open " + path;
        return false;
    }
    hb_blob_t *blob = hb_blob_create_from_file(path.c_str());
    hb_face_t *face = hb_face_create(blob, (unsigned)index);
    // HarfBuzz objects are reference counted: the face keeps its own hold on the blob, and the
    // font below keeps one on the face, so the local references can be dropped at once.
    hb_blob_destroy(blob);
    out->upem = hb_face_get_upem(face);
    out->hb = hb_font_create(face);
    hb_face_destroy(face);
    // shape in font units; positions are scaled to pixels afterwards
    hb_font_set_scale(out->hb, (int)out->upem, (int)out->upem);
    out->scale = scale;
    return true;
}

// ink height of a letter in ems
static double letter_height(const LoadedFont &f, uint32_t c) {
    hb_codepoint_t g;
    hb_glyph_extents_t e;
    if (!hb_font_get_nominal_glyph(f.hb, c, &g) || !hb_font_get_glyph_extents(f.hb, g, &e)) return 0;
    return -e.height / f.upem;
}

double font_scale(const FontSet *fonts) { return fonts->fonts[0].scale; }

FontSet *open_fonts(const std::vector<std::string> &paths, const LanguageInfo &lang, std::string *error) {
    FontSet *set = new FontSet;
    FT_Init_FreeType(&set->lib);
    set->right_to_left = lang.right_to_left;
    set->nastaliq = lang.primary == FONT_NASTALIQ;
    set->own_digits = lang.own_digits != 0;
    std::string code = lang.code;
    for (char &c : code)
        if (c == '_') c = '-';
    set->language = hb_language_from_string(code.c_str(), -1);
    if (!load_font(set, paths[lang.primary], lang.cjk_family, 1.0, &set->fonts[0], error)) {
        delete set;
        return nullptr;
    }
    set->count = 1;
    if (lang.primary != FONT_LATIN) {
        if (!load_font(set, paths[FONT_LATIN], nullptr, 1.0, &set->fonts[1], error)) {
            delete set;
            return nullptr;
        }
        set->count = 2;
    }
    if (BODY_LETTER[lang.primary]) {
        double body = letter_height(set->fonts[0], BODY_LETTER[lang.primary]), x = letter_height(set->fonts[1], 'x');
        if (body <= 0 || x <= 0) {
            *error = "no heh or x to size the script by";
            close_fonts(set);
            return nullptr;
        }
        set->fonts[0].scale = x / body;
    }
    return set;
}

// Faces are released before the library, since FT_Done_FreeType also discards the faces still open
// in it. References returned by outline_of() end here too, as the caches go with the set.
void close_fonts(FontSet *fonts) {
    for (int i = 0; i < fonts->count; i++) {
        hb_font_destroy(fonts->fonts[i].hb);
        FT_Done_Face(fonts->fonts[i].ft);
    }
    FT_Done_FreeType(fonts->lib);
    delete fonts;
}

// Asks only for the character's nominal glyph and does no shaping, so shape_text() still checks
// the shaped result for glyph 0.
static bool covers(const LoadedFont &f, uint32_t c) {
    hb_codepoint_t g;
    return hb_font_get_nominal_glyph(f.hb, c, &g);
}

static bool is_neutral_script(hb_script_t s) {
    return s == HB_SCRIPT_COMMON || s == HB_SCRIPT_INHERITED || s == HB_SCRIPT_UNKNOWN;
}

// characters that belong to the one before them: marks and the joiners
static bool follows_previous(uint32_t c) {
    // The zero width non-joiner and joiner are format characters, not marks, so the category test
    // below would not catch them.
    if (c == 0x200C || c == 0x200D) return true;
    hb_unicode_general_category_t g = hb_unicode_general_category(hb_unicode_funcs_get_default(), c);
    return g == HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK || g == HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK ||
           g == HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK;
}

// letters of these scripts join their neighbours: no tracking between them
static bool script_joins(hb_script_t s) {
    return s == HB_SCRIPT_ARABIC || s == HB_SCRIPT_DEVANAGARI || s == HB_SCRIPT_BENGALI;
}

// Nastaliq as HarfBuzz sets it leaves some letters that begin a new group
// inside a word a word's width away from the group before them (the heh
// after the rreh of seerhi), and lets the rising stroke of a kaf or gaf
// reach back over the space before its word. Inside a word the ink gap
// between groups is at most NASTALIQ_GROUP_GAP, and across a space at least
// NASTALIQ_WORD_GAP, in ems.
static const double NASTALIQ_GROUP_GAP = 0.12, NASTALIQ_WORD_GAP = 0.3;

struct GlyphInk {
    bool inked = false, space = false;
    double left = 0, right = 0, top = 0, bottom = 0;  // ink, px from the run's origin
    double pen = 0, end = 0;                          // the pen before and after the glyph
    double shift = 0;                                 // out: moved right by
};

// where a glyph stands: its ink's left edge, or its pen without ink
static double anchor(const GlyphInk &g) { return (g.inked ? g.left : g.pen) + g.shift; }

// moves the glyphs so, in visual order; returns the change of the run's advance
static double even_nastaliq_gaps(std::vector<GlyphInk> &glyphs, double group_gap, double word_gap) {
    double total = 0;
    auto move_from = [&](double at, double by) {
        for (GlyphInk &g : glyphs)
            if (anchor(g) >= at - 1e-9) g.shift += by;
        total += by;
    };
    // inside words: sweep the ink from the left, closing gaps no space lies in
    for (bool again = true; again;) {
        again = false;
        std::vector<const GlyphInk *> inked;
        for (const GlyphInk &g : glyphs)
            if (g.inked) inked.push_back(&g);
        std::sort(inked.begin(), inked.end(), [](const GlyphInk *a, const GlyphInk *b) { return anchor(*a) < anchor(*b); });
        for (size_t i = 1; i < inked.size() && !again; i++) {
            double reach = -1e30;
            for (size_t j = 0; j < i; j++) reach = std::max(reach, inked[j]->right + inked[j]->shift);
            double next = anchor(*inked[i]), gap = next - reach;
            if (gap <= group_gap) continue;
            bool spaced = false;
            for (const GlyphInk &g : glyphs)
                spaced = spaced || (g.space && g.end + g.shift > reach && g.pen + g.shift < next);
            if (spaced) continue;
            move_from(next, group_gap - gap);
            again = true;
        }
    }
    // across spaces: the words' ink apart by a word gap; a glyph belongs to
    // the side its pen is on (the tail of a reh reaches back under the space)
    for (GlyphInk &s : glyphs) {
        if (!s.space) continue;
        double before = -1e30, after = 1e30, from = s.end + s.shift;
        for (const GlyphInk &g : glyphs) {
            if (!g.inked) continue;
            if (g.end + g.shift <= s.pen + s.shift + 1e-9 && g.pen < s.pen)
                before = std::max(before, g.right + g.shift);
            else if (g.pen + g.shift >= from - 1e-9)
                after = std::min(after, g.left + g.shift);
        }
        if (before > -1e30 && after < 1e30 && after - before < word_gap) {
            double by = word_gap - (after - before);
            for (GlyphInk &g : glyphs)
                if (g.pen + g.shift >= from - 1e-9) g.shift += by;
            total += by;
        }
    }
    return total;
}

// start and length index the logical text. An odd level means the run reads right to left, an even
// one left to right.
struct Run {
    int start, length, level, font;
    hb_script_t script;
};

// the letters the glyph font has, and its digits
static bool takes_latin_font(uint32_t c, hb_script_t s) {
    // Digits are named separately because Unicode gives them the common script; without this they
    // would count as neutrals and could take the font of a neighbouring script.
    return s == HB_SCRIPT_LATIN || s == HB_SCRIPT_GREEK || s == HB_SCRIPT_CYRILLIC || (c >= '0' && c <= '9');
}

ShapedText shape_text(FontSet *fonts, const std::u32string &text, double em, const FontStyle &style) {
    ShapedText out;
    int n = (int)text.size();
    if (n == 0) return out;
    hb_unicode_funcs_t *uf = hb_unicode_funcs_get_default();

    // fonts: strong characters first, then marks and neutrals from their neighbours
    std::vector<int> font(n, -1);
    const int FOLLOW = -2, NEUTRAL = -3, LATIN = fonts->count - 1;
    for (int i = 0; i < n; i++) {
        uint32_t c = text[i];
        hb_script_t s = hb_unicode_script(uf, c);
        if (i > 0 && follows_previous(c))
            font[i] = FOLLOW;
        else if (fonts->own_digits && c >= '0' && c <= '9' && covers(fonts->fonts[0], c))
            font[i] = 0;
        else if (takes_latin_font(c, s) && covers(fonts->fonts[LATIN], c))
            font[i] = LATIN;
        else if (is_neutral_script(s))
            font[i] = NEUTRAL;
        else
            for (int f = 0; f < fonts->count && font[i] == -1; f++)
                if (covers(fonts->fonts[f], c)) font[i] = f;
        if (font[i] == -1) {
            out.missing = (int)c;
            return out;
        }
    }
    for (int i = 0; i < n; i++) {
        uint32_t c = text[i];
        if (font[i] == FOLLOW) {
            font[i] = font[i - 1];
        } else if (font[i] == NEUTRAL) {
            int next = -1;
            for (int j = i + 1; j < n && next < 0; j++)
                if (font[j] >= 0) next = font[j];
            int pick = -1;
            if (i > 0 && covers(fonts->fonts[font[i - 1]], c))
                pick = font[i - 1];
            else if (next >= 0 && covers(fonts->fonts[next], c))
                pick = next;
            for (int f = 0; f < fonts->count && pick < 0; f++)
                if (covers(fonts->fonts[f], c)) pick = f;
            if (pick < 0) {
                out.missing = (int)c;
                return out;
            }
            font[i] = pick;
        }
    }

    // scripts: neutrals take the script before them, or the first one after
    std::vector<hb_script_t> script(n, HB_SCRIPT_COMMON);
    hb_script_t last = HB_SCRIPT_COMMON;
    for (int i = 0; i < n; i++) {
        hb_script_t s = hb_unicode_script(uf, text[i]);
        if (!is_neutral_script(s)) last = s;
        script[i] = last;
    }
    for (int i = n - 1; i >= 0 && script[i] == HB_SCRIPT_COMMON; i--) {
        hb_script_t next = HB_SCRIPT_COMMON;
        for (int j = i + 1; j < n; j++)
            if (script[j] != HB_SCRIPT_COMMON) {
                next = script[j];
                break;
            }
        script[i] = next;
    }

    // levels, with the trailing white space reset to the paragraph's (L1)
    std::vector<FriBidiChar> chars(text.begin(), text.end());
    std::vector<FriBidiCharType> types(n);
    std::vector<FriBidiBracketType> brackets(n);
    std::vector<FriBidiLevel> levels(n);
    fribidi_get_bidi_types(chars.data(), n, types.data());
    fribidi_get_bracket_types(chars.data(), n, types.data(), brackets.data());
    // a piece of a right-to-left language with no right-to-left letter in
    // it (the banner in Cyrillic) reads left to right
    bool any_rtl = false;
    for (FriBidiCharType t : types) any_rtl = any_rtl || (FRIBIDI_IS_LETTER(t) && FRIBIDI_IS_RTL(t));
    FriBidiParType base = fonts->right_to_left && any_rtl ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_LTR;
    if (!fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &base, levels.data()) ||
        !fribidi_reorder_line(FRIBIDI_FLAGS_DEFAULT, types.data(), n, 0, base, levels.data(), nullptr, nullptr)) {
        out.missing = (int)text[0];
        return out;
    }

    std::vector<Run> runs;
    for (int i = 0; i < n; i++) {
        if (runs.empty() || levels[i] != runs.back().level || font[i] != runs.back().font ||
            script[i] != runs.back().script)
            runs.push_back(Run{i, 0, levels[i], font[i], script[i]});
        runs.back().length++;
    }
    // visual order (L2): from the highest level down to the lowest odd one,
    // reverse every stretch of runs at that level or above
    int highest = 0, lowest_odd = 255;
    for (const Run &r : runs) {
        if (r.level > highest) highest = r.level;
        if ((r.level & 1) && r.level < lowest_odd) lowest_odd = r.level;
    }
    for (int lv = highest; lv >= lowest_odd && lv > 0; lv--) {
        size_t i = 0;
        while (i < runs.size()) {
            if (runs[i].level < lv) {
                i++;
                continue;
            }
            size_t j = i;
            while (j < runs.size() && runs[j].level >= lv) j++;
            std::reverse(runs.begin() + i, runs.begin() + j);
            i = j;
        }
    }

    double pen = 0;
    bool first_ink = true;
    hb_buffer_t *buf = hb_buffer_create();
    for (const Run &r : runs) {
        const LoadedFont &lf = fonts->fonts[r.font];
        double px = em * lf.scale * style.scale[r.font] / lf.upem;
        hb_buffer_clear_contents(buf);
        hb_buffer_add_utf32(buf, (const uint32_t *)text.data(), n, (unsigned)r.start, r.length);
        hb_buffer_set_direction(buf, (r.level & 1) ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
        hb_buffer_set_script(buf, r.script);
        hb_buffer_set_language(buf, fonts->language);
        hb_shape(lf.hb, buf, nullptr, 0);
        unsigned count;
        hb_glyph_info_t *info = hb_buffer_get_glyph_infos(buf, &count);
        hb_glyph_position_t *pos = hb_buffer_get_glyph_positions(buf, &count);
        double track = r.font == LATIN || !script_joins(r.script) ? style.tracking[r.font] : 0.0;
        size_t first = out.glyphs.size();
        std::vector<GlyphInk> inks;
        for (unsigned g = 0; g < count; g++) {
            if (info[g].codepoint == 0) {
                out.missing = (int)text[info[g].cluster];
                hb_buffer_destroy(buf);
                return out;
            }
            ShapedGlyph sg;
            sg.font = r.font;
            sg.gid = info[g].codepoint;
            sg.x = pen + pos[g].x_offset * px;
            sg.y = -pos[g].y_offset * px + style.rise[r.font];
            sg.k = px;
            sg.digit = text[info[g].cluster] >= U'0' && text[info[g].cluster] <= U'9';
            out.glyphs.push_back(sg);
            GlyphInk ink;
            ink.space = text[info[g].cluster] == U' ';
            ink.pen = pen;
            hb_glyph_extents_t e;
            if (hb_font_get_glyph_extents(lf.hb, sg.gid, &e) && e.width != 0 && e.height != 0) {
                ink.inked = true;
                ink.top = -sg.y + e.y_bearing * px;
                ink.bottom = -(-sg.y + (e.y_bearing + e.height) * px);
                ink.left = sg.x + e.x_bearing * px;
                ink.right = ink.left + e.width * px;
            }
            pen += pos[g].x_advance * px;
            if (pos[g].x_advance != 0) pen += track;
            if (track == 0.0 && ink.space) pen += style.word_space;
            ink.end = pen;
            inks.push_back(ink);
        }
        if (r.font == 0 && fonts->nastaliq) {
            double em_px = em * lf.scale * style.scale[r.font];
            pen += even_nastaliq_gaps(inks, NASTALIQ_GROUP_GAP * em_px, NASTALIQ_WORD_GAP * em_px);
            for (size_t g = 0; g < inks.size(); g++) out.glyphs[first + g].x += inks[g].shift;
        }
        for (const GlyphInk &ink : inks) {
            if (!ink.inked) continue;
            double left = ink.left + ink.shift, right = ink.right + ink.shift;
            if (first_ink) {
                out.ink_top = ink.top;
                out.ink_bottom = ink.bottom;
                out.ink_left = left;
                out.ink_right = right;
                first_ink = false;
            }
            out.ink_top = std::max(out.ink_top, ink.top);
            out.ink_bottom = std::max(out.ink_bottom, ink.bottom);
            out.ink_left = std::min(out.ink_left, left);
            out.ink_right = std::max(out.ink_right, right);
            out.font_top[r.font] = std::max(out.font_top[r.font], ink.top);
            out.font_bottom[r.font] = std::max(out.font_bottom[r.font], ink.bottom);
        }
    }
    hb_buffer_destroy(buf);
    out.advance = pen;
    return out;
}

// The state passed through FreeType's outline callbacks. x and y hold the current point, which the
// conic callback needs because FreeType hands it only the control and end points.
struct Decompose {
    std::vector<PathOp> *ops;
    double x, y;
};

// appends the operation; its end point becomes the pen's
static int add_op(void *user, const PathOp &op, const FT_Vector *to) {
    Decompose *d = (Decompose *)user;
    d->ops->push_back(op);
    d->x = to->x;
    d->y = to->y;
    return 0;
}

static int op_move(const FT_Vector *to, void *user) {
    return add_op(user, PathOp{0, {(double)to->x, (double)to->y}}, to);
}

static int op_line(const FT_Vector *to, void *user) {
    return add_op(user, PathOp{1, {(double)to->x, (double)to->y}}, to);
}

static int op_conic(const FT_Vector *c, const FT_Vector *to, void *user) {
    const Decompose *d = (const Decompose *)user;
    double x1 = d->x + 2.0 / 3.0 * (c->x - d->x), y1 = d->y + 2.0 / 3.0 * (c->y - d->y);
    double x2 = to->x + 2.0 / 3.0 * (c->x - to->x), y2 = to->y + 2.0 / 3.0 * (c->y - to->y);
    return add_op(user, PathOp{3, {x1, y1, x2, y2, (double)to->x, (double)to->y}}, to);
}

static int op_cubic(const FT_Vector *c1, const FT_Vector *c2, const FT_Vector *to, void *user) {
    return add_op(
        user, PathOp{3, {(double)c1->x, (double)c1->y, (double)c2->x, (double)c2->y, (double)to->x, (double)to->y}},
        to);
}

// The entry is created before loading, so a blank or unloadable glyph is remembered as an empty
// outline and not tried again. Later insertions do not invalidate the returned reference, since
// unordered_map keeps its elements in place.
static const std::vector<PathOp> &outline_of(LoadedFont &f, uint32_t gid) {
    auto it = f.outlines.find(gid);
    if (it != f.outlines.end()) return it->second;
    std::vector<PathOp> &ops = f.outlines[gid];
    // FT_LOAD_NO_SCALE yields font units without a size having been set on the face, matching the
    // units of the shaping and of ShapedGlyph's k.
    if (!FT_Load_Glyph(f.ft, gid, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) &&
        f.ft->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
        static const FT_Outline_Funcs funcs = {op_move, op_line, op_conic, op_cubic, 0, 0};
        Decompose d = {&ops, 0, 0};
        FT_Outline_Decompose(&f.ft->glyph->outline, &funcs, &d);
    }
    return ops;
}

void glyph_path(FontSet *fonts, cairo_t *cr, const ShapedText &shaped, double x, double y, int only_font,
                bool only_digits) {
    for (const ShapedGlyph &g : shaped.glyphs) {
        if ((only_font >= 0 && g.font != only_font) || (only_digits && !g.digit)) continue;
        LoadedFont &f = fonts->fonts[g.font];
        double k = g.k, ox = x + g.x, oy = y + g.y;
        bool open = false;
        for (const PathOp &op : outline_of(f, g.gid)) {
            if (op.kind == 0) {
                if (open) cairo_close_path(cr);
                cairo_move_to(cr, ox + op.p[0] * k, oy - op.p[1] * k);
                open = true;
            } else if (op.kind == 1) {
                cairo_line_to(cr, ox + op.p[0] * k, oy - op.p[1] * k);
            } else {
                cairo_curve_to(cr, ox + op.p[0] * k, oy - op.p[1] * k, ox + op.p[2] * k, oy - op.p[3] * k,
                               ox + op.p[4] * k, oy - op.p[5] * k);
            }
        }
        if (open) cairo_close_path(cr);
    }
}
