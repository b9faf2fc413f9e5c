// One language: its strings cut at the placeholders into pieces, each piece
// shaped and drawn white on a dark outline into the atlas, shelf-packed in
// rows of one height, plus the tables that find them again.
#include "tools/bake.h"
#include "tools/bake_lang.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <sys/stat.h>

static const double OUTLINE_GREY = 24.0 / 255.0;
// how far cairo's flattened curves may stray outside the true outline, atlas px
static const double CURVE_TOLERANCE = 0.25;
// ems of extra stroke round the letters of the language's own font: Naskh
// Bold and Nastaliq Bold are lighter than the Latin bold beside them
static const double FONT_BOLDEN[FONT_ROLES] = {0.0, 0.0, 0.02, 0.015, 0.0, 0.0, 0.0, 0.0};
// Noto Sans Thai's digits are the Latin bold's, a third heavier than its
// letters: their white is made thinner by this many ems on each side
static const double THAI_DIGIT_THIN = 0.012;

long file_size(const std::string &path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? (long)st.st_size : -1;
}

static std::vector<int> source_args(const std::string &s) {
    std::vector<int> args;
    for (const Segment &seg : split_placeholders(s))
        if (seg.arg) args.push_back(seg.arg);
    std::sort(args.begin(), args.end());
    return args;
}

struct PieceWork {
    std::u32string text;
    int large;
    bool title;  // the 1 x 1 stand-in for the large title
    ShapedText shaped;
    int x = 0, y = 0, w = 0, h = 0, ascent = 0;
    int margin_left = 0, margin_right = 0;
    double reach_left = 0, reach_right = 0;
    double ink_top = 0, ink_bottom = 0;
    double room_top = 0, room_bottom = 0;  // a head-up label's room round the baseline with the outline, or 0
};

static std::string utf8_of(uint32_t c) {
    char buf[16];
    snprintf(buf, sizeof buf, "U+%04X", c);
    return buf;
}

bool bake_language(const std::vector<std::string> &font_paths, int index, const std::string &lang_dir,
                   const std::string &out_dir, BakedLanguage *out, std::string *error) {
    auto started = std::chrono::steady_clock::now();
    const LanguageInfo &lang = BAKE_LANGUAGE_INFO[index];
    if (!read_language_file(lang_dir + "/" + lang.code + ".txt", &out->strings, &out->names)) {
        *error = "bad language file";
        return false;
    }
    std::vector<std::string> source;
    if (!read_language_file(lang_dir + "/" + BAKE_LANGUAGE_INFO[0].code + ".txt", &source)) {
        *error = "bad source language file";
        return false;
    }
    for (int id = 0; id < BAKE_STRINGS + BAKE_PAGE_STRINGS; id++)
        if (source_args(out->strings[id]) != source_args(source[id])) {
            *error = "string " + std::to_string(id) + " has other placeholders than in " + BAKE_LANGUAGE_INFO[0].code;
            return false;
        }

    FontSet *fonts = open_fonts(font_paths, lang, error);
    if (!fonts) return false;

    // pieces in the order the runs first use them; equal texts share one
    std::vector<PieceWork> pieces;
    std::map<std::pair<std::u32string, int>, int> known;
    // The head-up labels of the Arabic scripts stand in a line of fixed
    // height over the gauges: their pieces are their own, set as large as
    // that line allows.
    bool tall_rows = lang.primary == FONT_NASKH || lang.primary == FONT_NASTALIQ;
    auto piece_of = [&](const std::u32string &text, int large, bool title, int hud_id) {
        double room_top = 0, room_bottom = 0;
        bool hud = tall_rows && !large && hud_label_room(hud_id, &room_top, &room_bottom);
        auto key = std::make_pair(title ? std::u32string(U"\x01title") : hud ? U"\x01hud" + text : text, large);
        auto it = known.find(key);
        if (it != known.end()) return it->second;
        PieceWork p;
        p.text = text;
        p.large = large;
        p.title = title;
        p.room_top = hud ? 2 * room_top : 0.0;
        p.room_bottom = hud ? 2 * room_bottom : 0.0;
        pieces.push_back(p);
        int n = (int)pieces.size();
        known[key] = n;
        return n;
    };
    out->sequences.clear();
    for (int id = 0; id < BAKE_STRINGS; id++)
        for (int large = 0; large < 2; large++) {
            bool present = large ? has_large_variant(id) : id != BAKE_TITLE_ID;
            out->variants[2 * id + large] = 0xFFFF;
            if (!present) continue;
            out->variants[2 * id + large] = (uint16_t)out->sequences.size();
            if (id == BAKE_TITLE_ID) {
                out->sequences.push_back((int16_t)piece_of(U"", 1, true, id));
            } else {
                // a right-to-left run lists its items rightmost first, in the
                // places the bidi algorithm gives them with numbers filled in
                std::vector<Segment> segments = split_placeholders(out->strings[id]);
                if (lang.right_to_left) {
                    std::u32string name = utf32_from_utf8(out->strings[STRING_LANGUAGE_NAME]);
                    std::vector<std::u32string> stand_in(4, id == STRING_HELP_LANGUAGE ? name : U"0");
                    segments = right_to_left_order(segments, stand_in);
                }
                for (const Segment &seg : segments) {
                    std::u32string text = bidi_bare(seg.text);
                    if (seg.arg || !text.empty())
                        out->sequences.push_back(seg.arg ? (int16_t)-seg.arg : (int16_t)piece_of(text, large, false, id));
                }
            }
            out->sequences.push_back(0);
        }
    if (lang.own_digits)
        for (int large = 0; large < 2; large++)
            for (int d = 0; d < 10; d++) out->digit_pieces[large][d] = piece_of(std::u32string(1, U'0' + d), large, false, -1);

    // Shape at the nominal size. The Arabic scripts get rows as tall as
    // their letters need (Nastaliq climbs two em above its baseline in its
    // stacks, Naskh's marks stand high over the lam-alef): every piece of
    // theirs keeps the one type size, on the common baseline. Every other
    // font is fitted into the fixed rows for the whole language, so that
    // all its text of one size has one type size: a font too tall is shrunk
    // until its tallest and deepest letters fit around the baseline.
    double bolden = FONT_BOLDEN[lang.primary];
    int row_h[2], row_ascent[2];
    char text[160];
    for (int large = 0; large < 2; large++) {
        const PieceSize &ps = PIECE_SIZES[large];
        row_h[large] = ps.height;
        row_ascent[large] = ps.ascent;
        double room_top = ps.ascent - ps.type.outline - 1, room_bottom = ps.height - ps.ascent - ps.type.outline - 1;
        // the Latin font spaced as the glyph font is, other scripts at half that
        int latin = lang.primary == FONT_LATIN ? 0 : 1;
        FontStyle style;
        style.tracking[0] = ps.type.tracking / 2;
        style.tracking[latin] = ps.type.tracking;
        double top[2] = {0, 0}, bottom[2] = {0, 0};
        for (PieceWork &p : pieces) {
            if (p.large != large || p.title) continue;
            p.shaped = shape_text(fonts, p.text, ps.type.em, style);
            if (p.shaped.missing >= 0) {
                *error = "no font has " + utf8_of((uint32_t)p.shaped.missing);
                close_fonts(fonts);
                return false;
            }
            for (int f = 0; f < 2; f++) {
                top[f] = std::max(top[f], p.shaped.font_top[f]);
                bottom[f] = std::max(bottom[f], p.shaped.font_bottom[f]);
            }
        }
        if (tall_rows) {
            double grow = bolden * ps.type.em, stroke = ps.type.outline + grow + CURVE_TOLERANCE;
            for (PieceWork &p : pieces) {
                if (p.large != large || p.title || p.room_top <= 0) continue;
                double k = 1.0;
                if (p.shaped.font_top[0] > 0) k = std::min(k, (p.room_top - stroke) / p.shaped.font_top[0]);
                if (p.shaped.font_bottom[0] > 0) k = std::min(k, (p.room_bottom - stroke) / p.shaped.font_bottom[0]);
                if (k >= 1.0) continue;
                FontStyle own = style;
                own.scale[0] = k;
                p.shaped = shape_text(fonts, p.text, ps.type.em, own);
                snprintf(text, sizeof text, "%shead-up piece at %.2f", out->note.empty() ? "" : "; ", k);
                out->note += text;
            }
            top[0] = top[1] = bottom[0] = bottom[1] = 0;
            for (PieceWork &p : pieces)
                if (p.large == large && !p.title)
                    for (int f = 0; f < 2; f++) {
                        top[f] = std::max(top[f], p.shaped.font_top[f]);
                        bottom[f] = std::max(bottom[f], p.shaped.font_bottom[f]);
                    }
            double up = std::max(top[0] + grow, top[1]), down = std::max(bottom[0] + grow, bottom[1]);
            row_ascent[large] = std::max(ps.ascent, (int)ceil(up + ps.type.outline + 1 + CURVE_TOLERANCE));
            row_h[large] = row_ascent[large] +
                           std::max(ps.height - ps.ascent, (int)ceil(down + ps.type.outline + 1 + CURVE_TOLERANCE));
            snprintf(text, sizeof text, "%s%s at %.3f of the em, %s rows %d px high, baseline %d", out->note.empty() ? "" : "; ",
                     lang.primary == FONT_NASTALIQ ? "Nastaliq" : "Naskh", font_scale(fonts), large ? "large" : "normal",
                     row_h[large], row_ascent[large]);
            out->note += text;
            continue;
        }
        bool refit = false;
        for (int f = 0; f < 2; f++) {
            if (top[f] + bottom[f] <= 0) continue;
            style.scale[f] = std::min({1.0, room_top / std::max(1.0, top[f]), room_bottom / std::max(1.0, bottom[f])});
            refit = refit || style.scale[f] < 1.0;
        }
        if (!refit) continue;
        for (PieceWork &p : pieces)
            if (p.large == large && !p.title) p.shaped = shape_text(fonts, p.text, ps.type.em, style);
    }
    for (PieceWork &p : pieces) {
        if (p.title) {
            p.w = p.h = 1;
            p.margin_left = p.margin_right = 0;
            p.ascent = 0;
            continue;
        }
        const PieceSize &ps = PIECE_SIZES[p.large];
        // The ink and its outline may reach past the advance (the tail of J,
        // the swash of a final Arabic letter, a matra, a mark): the margins
        // grow to take it, with one free column at each edge.
        int advance = (int)lround(p.shaped.advance);
        double stroke = ps.type.outline + bolden * ps.type.em + CURVE_TOLERANCE;
        p.reach_left = stroke - p.shaped.ink_left;
        p.reach_right = p.shaped.ink_right + stroke - advance;
        p.margin_left = std::max((int)BAKE_PIECE_MARGIN, 1 + (int)ceil(p.reach_left));
        p.margin_right = std::max((int)BAKE_PIECE_MARGIN, 1 + (int)ceil(p.reach_right));
        p.w = p.margin_left + advance + p.margin_right;
        p.h = row_h[p.large];
        p.ascent = row_ascent[p.large];
        p.ink_top = p.shaped.ink_top + stroke;
        p.ink_bottom = p.shaped.ink_bottom + stroke;
        if (p.w > BAKE_ATLAS_W) {
            *error = "a piece is " + std::to_string(p.w) + " px wide";
            close_fonts(fonts);
            return false;
        }
    }

    // shelves: normal rows, then large rows, widest pieces first into the
    // first row with room; the title pixel goes wherever there is room
    std::vector<int> order(pieces.size());
    for (size_t i = 0; i < order.size(); i++) order[i] = (int)i;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const PieceWork &pa = pieces[a], &pb = pieces[b];
        int ka = pa.title ? 2 : pa.large, kb = pb.title ? 2 : pb.large;
        if (ka != kb) return ka < kb;
        return pa.w > pb.w;
    });
    struct Row {
        int large, used, y;
    };
    std::vector<Row> rows;
    std::vector<int> row_of(pieces.size(), -1);
    for (int i : order) {
        PieceWork &p = pieces[i];
        int r = -1;
        for (size_t k = 0; k < rows.size() && r < 0; k++)
            if ((p.title || rows[k].large == p.large) && rows[k].used + p.w <= BAKE_ATLAS_W) r = (int)k;
        if (r < 0) {
            rows.push_back(Row{p.large, 0, 0});
            r = (int)rows.size() - 1;
        }
        p.x = rows[r].used;
        rows[r].used += p.w + BAKE_PIECE_GAP;
        row_of[i] = r;
    }
    int y = 0;
    for (Row &row : rows) {
        row.y = y;
        y += row_h[row.large] + BAKE_PIECE_GAP;
    }
    int atlas_h = y - BAKE_PIECE_GAP;
    for (size_t i = 0; i < pieces.size(); i++) pieces[i].y = rows[row_of[i]].y;

    cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, BAKE_ATLAS_W, atlas_h);
    cairo_t *cr = cairo_create(surface);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_tolerance(cr, CURVE_TOLERANCE);
    for (const PieceWork &p : pieces) {
        if (p.title) continue;
        cairo_save(cr);
        cairo_rectangle(cr, p.x, p.y, p.w, p.h);
        cairo_clip(cr);
        cairo_new_path(cr);
        double x0 = p.x + p.margin_left, y0 = p.y + p.ascent;
        double outline = PIECE_SIZES[p.large].type.outline, grow = bolden * PIECE_SIZES[p.large].type.em;
        // the outline of every glyph goes under the fill of all of them; the
        // bolder letters' outline as far outside their stroke as the others'
        cairo_set_source_rgb(cr, OUTLINE_GREY, OUTLINE_GREY, OUTLINE_GREY);
        for (int f = 0; f < 2; f++) {
            glyph_path(fonts, cr, p.shaped, x0, y0, f);
            cairo_set_line_width(cr, 2.0 * (outline + (f == 0 ? grow : 0.0)));
            cairo_stroke_preserve(cr);
            cairo_fill(cr);
        }
        cairo_set_source_rgb(cr, 1, 1, 1);
        glyph_path(fonts, cr, p.shaped, x0, y0);
        cairo_fill(cr);
        if (grow > 0) {
            glyph_path(fonts, cr, p.shaped, x0, y0, 0);
            cairo_set_line_width(cr, 2.0 * grow);
            cairo_stroke_preserve(cr);
            cairo_fill(cr);
        }
        if (lang.primary == FONT_THAI) {
            // the outline's grey inside the stroke of the digits
            glyph_path(fonts, cr, p.shaped, x0, y0, -1, true);
            cairo_set_source_rgb(cr, OUTLINE_GREY, OUTLINE_GREY, OUTLINE_GREY);
            cairo_set_line_width(cr, 2.0 * THAI_DIGIT_THIN * PIECE_SIZES[p.large].type.em);
            cairo_stroke(cr);
        }
        cairo_restore(cr);
    }
    cairo_destroy(cr);
    cairo_surface_flush(surface);

    std::vector<uint8_t> ga((size_t)BAKE_ATLAS_W * atlas_h * 2);
    const uint8_t *data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    for (int yy = 0; yy < atlas_h; yy++) {
        const uint32_t *row = (const uint32_t *)(data + (size_t)yy * stride);
        uint8_t *o = &ga[(size_t)yy * BAKE_ATLAS_W * 2];
        for (int x = 0; x < BAKE_ATLAS_W; x++) {
            uint32_t a = row[x] >> 24, r = (row[x] >> 16) & 255;
            uint32_t grey = a ? (r * 255 + a / 2) / a : 0;
            o[2 * x] = (uint8_t)(grey > 255 ? 255 : grey);
            o[2 * x + 1] = (uint8_t)a;
        }
    }
    cairo_surface_destroy(surface);
    std::string atlas_path = out_dir + "/atlas_" + lang.code + ".png";
    if (!write_png_grey_alpha(atlas_path, BAKE_ATLAS_W, atlas_h, ga)) {
        *error = "cannot write " + atlas_path;
        close_fonts(fonts);
        return false;
    }

    // the web page's first download: the same atlas with only the pieces the
    // title screen draws, its numbers' digit pieces too
    std::vector<uint8_t> title_ga(ga.size(), 0);
    auto keep_piece = [&](int n) {
        const PieceWork &p = pieces[(size_t)n - 1];
        for (int yy = p.y; yy < p.y + p.h; yy++) {
            const size_t from = ((size_t)yy * BAKE_ATLAS_W + (size_t)p.x) * 2;
            std::copy(ga.begin() + (long)from, ga.begin() + (long)(from + (size_t)p.w * 2), title_ga.begin() + (long)from);
        }
    };
    for (int id = 0; id <= BAKE_TITLE_SCREEN_LAST; id++)
        for (int large = 0; large < 2; large++) {
            uint16_t at = out->variants[2 * id + large];
            if (at == 0xFFFF) continue;
            for (size_t k = at; k < out->sequences.size() && out->sequences[k] != 0; k++)
                if (out->sequences[k] > 0) keep_piece(out->sequences[k]);
        }
    for (int large = 0; large < 2; large++)
        for (int d = 0; d < 10; d++)
            if (out->digit_pieces[large][d]) keep_piece(out->digit_pieces[large][d]);
    std::string title_path = out_dir + "/atlas_" + lang.code + "_title.png";
    if (!write_png_grey_alpha(title_path, BAKE_ATLAS_W, atlas_h, title_ga)) {
        *error = "cannot write " + title_path;
        close_fonts(fonts);
        return false;
    }

    std::string logo_path = out_dir + "/logo_" + lang.code + ".png";
    // Nastaliq's own space is a hairline at the logo's size
    double word_space = lang.primary == FONT_NASTALIQ ? 0.25 : 0.0;
    bool ok = bake_logo(fonts, out->strings[BAKE_TITLE_ID], word_space, logo_path, &out->logo_w, &out->logo_bytes,
                        error);
    close_fonts(fonts);
    if (!ok) return false;

    out->pieces.clear();
    for (const PieceWork &p : pieces)
        out->pieces.push_back(BakedPiece{p.text, p.large, p.x, p.y, p.w, p.h, p.ascent, p.margin_left,
                                         p.margin_right, p.reach_left, p.reach_right, p.ink_top, p.ink_bottom});
    if (!check_hud_labels(*out, lang.right_to_left, error)) return false;
    out->atlas_h = atlas_h;
    out->atlas_bytes = file_size(atlas_path);
    out->seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return true;
}
