// The level's houses in their city's architecture: walls, window frames,
// shutters, balconies, ground floors and roof edges from one kit per city.
//
// Two things are never a kit's to change: every window is a dark 36 x 42
// opening inside a light reveal at least 3 px wide (the openings must read
// at once, and the texture test checks their edges), and nothing rises above
// roof_y, where people stand and the helicopter lands. The wall halfway
// between two windows, at window height, stays wall.
#include "tools/bake_city.h"

enum WallKind {
    WALL_PLASTER,
    WALL_BRICK,
    WALL_STONE,      // ashlar courses
    WALL_CLAPBOARD,  // horizontal timber boards
    WALL_BOARDS,     // vertical timber boards
    WALL_CORRUGATED, // corrugated iron sheets
    WALL_CONCRETE,   // panels with rain streaks
    WALL_GLASS,      // curtain wall with steel mullions
    WALL_TILES,      // glazed tiles
    WALL_ADOBE,      // rough earth plaster
};

enum FrameKind {
    FRAME_PLAIN,     // lintel, reveal and sill
    FRAME_PEDIMENT,  // triangular and segmental hoods by floor
    FRAME_ARCH,      // segmental arch with keystone
    FRAME_POINTED,   // Venetian gothic head over a transom
    FRAME_HORSESHOE, // plaster band with a flattened horseshoe head
    FRAME_CARVED,    // wide frame of carved dark wood with winged lintel
    FRAME_STEEL,     // slim metal frame
};

enum TopKind {
    TOP_CORNICE,  // moulded cornice with a frieze
    TOP_PARAPET,  // plain parapet with coping and panels
    TOP_EAVES,    // painted eaves board on brackets
    TOP_TILES,    // a band of roof tiles
    TOP_TURF,     // turf hanging over a board
    TOP_STRUTS,   // wooden eaves on diagonal struts
    TOP_STEEL,    // metal coping over a glass band
};

enum GroundKind {
    GROUND_PLAIN,
    GROUND_SHOPS,    // painted shop fronts between stone pilasters, fascia above
    GROUND_AWNINGS,  // striped awnings over the ground-floor windows
    GROUND_ARCADE,   // columns and arches, shade behind
    GROUND_RUSTIC,   // rusticated stone
    GROUND_INCA,     // fitted polygonal stones
    GROUND_VERANDA,  // a shop veranda on posts along the street
};

enum BalconyKind { BALC_NONE, BALC_IRON, BALC_LACE, BALC_WOOD, BALC_SOLID, BALC_BALUSTERS };

enum BalconyRows {
    ROWS_EVERY,     // every upper window
    ROWS_BANDS,     // continuous on the first upper and the top floor
    ROWS_GALLERY,   // continuous on every upper floor
    ROWS_ALTERNATE, // every other upper window
};

enum KitFlags {
    KIT_SHUTTERS = 1,
    KIT_QUOINS = 2,
    KIT_SIGNS = 4,          // sign boards without letters
    KIT_AC = 8,             // air conditioners under windows
    KIT_FIRE_ESCAPE = 16,
    KIT_DOORS = 32,         // a front door with fanlight beside the ground floor
    KIT_CORNER_BOARDS = 64,
    KIT_DENTILS = 128,
    KIT_COURSES = 256,      // string courses between floors
};

// a colour for each of the houses in turn
struct Turns {
    uint32_t c[4];
};
constexpr Turns all_same(uint32_t c) { return {{c, c, c, c}}; }

// one row per city, read by paint_house
struct HouseKit {
    uint8_t wall, frame, top, ground, balcony, rows;
    uint16_t flags;
    Turns walls;
    uint32_t trim;    // reveals, sills, mouldings
    uint32_t accent;  // shutters, iron or woodwork
    Turns paints;     // shop fronts, awnings, doors, signs
    uint32_t roof;    // tiles, turf, eaves
};

static const HouseKit HOUSE_KITS[CITY_COUNT] = {
    // Copenhagen: Nyhavn's painted merchant houses, white trim, harbour-side awnings
    {WALL_PLASTER, FRAME_PLAIN, TOP_CORNICE, GROUND_AWNINGS, BALC_NONE, 0, KIT_COURSES,
     {0xf2c14e, 0xd0674a, 0x6f9fcc, 0xe8a04a}, 0xfbf8ef, 0x2f4a3a, {0x2f5a8a, 0x6a3a3a, 0x3a6a4a, 0x2f5a8a}, 0x9a5a40},
    // Oslo: pastel stucco town houses with hooded windows and corner stones
    {WALL_PLASTER, FRAME_PEDIMENT, TOP_CORNICE, GROUND_PLAIN, BALC_NONE, 0, KIT_QUOINS,
     {0xf0e2c0, 0xc97a5a, 0xd9b061, 0xa8c5da}, 0xf8f4ea, 0x3a4a5a, all_same(0x3a4a5a), 0x6a6a70},
    // Stockholm: Gamla Stan's ochre and rust plaster, dark shop fronts
    {WALL_PLASTER, FRAME_PLAIN, TOP_CORNICE, GROUND_SHOPS, BALC_NONE, 0, KIT_QUOINS,
     {0xe3a857, 0xc06a45, 0xf0cf6a, 0xe8a07c}, 0xf4ecd8, 0x2f3a4a, {0x2f4a3f, 0x4a2f2f, 0x2f3a5a, 0x3a3a3a}, 0x8a4a3a},
    // Amsterdam: dark canal-house brick, white frames and cornices, green shop fronts
    {WALL_BRICK, FRAME_PLAIN, TOP_CORNICE, GROUND_SHOPS, BALC_NONE, 0, KIT_DENTILS,
     {0xa85a44, 0x8e5a48, 0xb06a4a, 0x7e5a4e}, 0xfbfaf4, 0x2a3a30, {0x2a4a3a, 0x1f2a3a, 0x3a2a2a, 0x2a4a3a}, 0x3a3a3a},
    // Paris: Haussmann limestone, wrought-iron balconies on two floors, shops below
    {WALL_STONE, FRAME_PLAIN, TOP_CORNICE, GROUND_SHOPS, BALC_IRON, ROWS_BANDS, KIT_DENTILS,
     {0xe9dcc3, 0xdccbab, 0xe4d6bb, 0xd8c8a8}, 0xf6efdc, 0x25272e, {0x2a3a5a, 0x5a2a30, 0x2a4a40, 0x3a3440}, 0x6a7480},
    // London: stock and red brick terraces, white sashes, black shop fronts
    {WALL_BRICK, FRAME_PLAIN, TOP_PARAPET, GROUND_SHOPS, BALC_NONE, 0, 0,
     {0xc9a46a, 0xb0604a, 0xd4b07a, 0xa8604e}, 0xfbfaf6, 0x1f2430, {0x1f2a3a, 0x2a3a2f, 0x3a1f24, 0x1f1f24}, 0x5a5a60},
    // Venice: rose and ochre plaster, gothic windows in white stone, green shutters
    {WALL_PLASTER, FRAME_POINTED, TOP_CORNICE, GROUND_PLAIN, BALC_BALUSTERS, ROWS_ALTERNATE, KIT_SHUTTERS | KIT_DENTILS,
     {0xe09a7a, 0xe8b0a0, 0xe7b75f, 0xd0806a}, 0xf6f1e6, 0x3f6b4a, all_same(0x3f6b4a), 0xa86048},
    // Rio de Janeiro: Lapa's colonial pastels, arched windows, iron balconies
    {WALL_PLASTER, FRAME_ARCH, TOP_CORNICE, GROUND_PLAIN, BALC_IRON, ROWS_EVERY, KIT_SHUTTERS,
     {0xf0d060, 0x5fc0b8, 0xf09ab4, 0x9ad08a}, 0xfbfaf4, 0x2b4a5a, all_same(0x2b4a5a), 0xa86048},
    // San Francisco: Italianate clapboard with window hoods and bracketed cornices
    {WALL_CLAPBOARD, FRAME_PEDIMENT, TOP_CORNICE, GROUND_PLAIN, BALC_NONE, 0,
     KIT_DENTILS | KIT_DOORS | KIT_CORNER_BOARDS,
     {0xb8d8e8, 0xf6cfd4, 0xf3e3a2, 0xc9e4c5}, 0xfbfaf6, 0x6a4a7a, {0x6a4a7a, 0x2f5a6a, 0x8a4a5a, 0x4a6a3a}, 0x6a4a7a},
    // Vancouver: green glass and steel towers
    {WALL_GLASS, FRAME_STEEL, TOP_STEEL, GROUND_PLAIN, BALC_NONE, 0, 0,
     {0x8fc0c0, 0x9db4c8, 0x86b8b0, 0xa8c4cc}, 0xe4eaee, 0x4a5a66, all_same(0x4a5a66), 0x8a96a0},
    // New York: red brick and brownstone with black fire escapes and shops
    {WALL_BRICK, FRAME_PLAIN, TOP_CORNICE, GROUND_SHOPS, BALC_IRON, ROWS_GALLERY, KIT_FIRE_ESCAPE | KIT_DENTILS,
     {0xb8634a, 0xa87458, 0xc07050, 0xb0805e}, 0xf0e8d6, 0x1e1e24, {0x2a3a4a, 0x4a2a2a, 0x2a2a2a, 0x3a4a3a}, 0x3a3a40},
    // Sydney: Paddington terraces with iron-lace verandas
    {WALL_PLASTER, FRAME_PLAIN, TOP_PARAPET, GROUND_PLAIN, BALC_LACE, ROWS_GALLERY, KIT_DOORS,
     {0xe2c48f, 0xf3efe6, 0xe89a80, 0x8fbad8}, 0xfbfaf6, 0x24303c, {0x2f5a3f, 0x6a2f3a, 0x2f3a6a, 0x24303c}, 0x5a6a70},
    // Bangkok: Sino-Portuguese shophouses, arches, teak shutters, awnings
    {WALL_PLASTER, FRAME_ARCH, TOP_TILES, GROUND_AWNINGS, BALC_NONE, 0, KIT_SHUTTERS | KIT_SIGNS,
     {0xe8c060, 0xd88a6a, 0xf1ece1, 0x7cc0a4}, 0xfbf6ea, 0x7a5034, {0x2f6a5a, 0x3a4a8a, 0x6a3a6a, 0x2f6a5a}, 0x3f7a6a},
    // Hong Kong: tiled tenements, air conditioners, balconies, glowing signs
    {WALL_CONCRETE, FRAME_STEEL, TOP_PARAPET, GROUND_SHOPS, BALC_SOLID, ROWS_ALTERNATE, KIT_SIGNS | KIT_AC,
     {0xa8d5ba, 0xf0b8bc, 0xe8d8a0, 0x9cc3e4}, 0xeef0f0, 0x5a6066, {0x2ad0d0, 0xe040a0, 0x40e080, 0x8a60f0}, 0x6a7078},
    // Tokyo: small concrete and tile buildings, solid balconies, vertical signs
    {WALL_CONCRETE, FRAME_STEEL, TOP_PARAPET, GROUND_SHOPS, BALC_SOLID, ROWS_EVERY, KIT_SIGNS | KIT_AC,
     {0xefe4cf, 0xc9c6c0, 0xd8c0b0, 0xa6c9e2}, 0xf4f4f2, 0x5a5a60, {0x2a5aa0, 0xa03a6a, 0x2a7a5a, 0x6a4aa0}, 0x5a5a60},
    // Berlin: Altbau stucco, hooded windows, iron balconies, shops
    {WALL_PLASTER, FRAME_PEDIMENT, TOP_CORNICE, GROUND_SHOPS, BALC_IRON, ROWS_ALTERNATE, KIT_COURSES,
     {0xd9b26f, 0xb9b7b0, 0xb7d3a8, 0xe0a890}, 0xf4efe2, 0x2a2c32, {0x3a4a5a, 0x4a3a2a, 0x2a4a3a, 0x4a2a3a}, 0x5a5a60},
    // Cairo: sandy plaster, arched windows, mashrabiya wooden balconies
    {WALL_PLASTER, FRAME_ARCH, TOP_PARAPET, GROUND_SHOPS, BALC_WOOD, ROWS_ALTERNATE, KIT_AC,
     {0xe0c08a, 0xecdcb8, 0xc99a6a, 0xd6b070}, 0xf4ead0, 0x7a4e2e, {0x4a5a3a, 0x5a3a2a, 0x3a4a5a, 0x5a4a2a}, 0x9a8060},
    // Rome: ochre and terracotta plaster, green shutters, pediments, travertine
    {WALL_PLASTER, FRAME_PEDIMENT, TOP_CORNICE, GROUND_RUSTIC, BALC_NONE, 0, KIT_SHUTTERS | KIT_QUOINS,
     {0xe3a04f, 0xd2845a, 0xecc56a, 0xe7a38b}, 0xf2e6cc, 0x4a6a3a, all_same(0x4a6a3a), 0xa86048},
    // Mexico City: bright colonial plaster, cantera stone frames, iron balconies
    {WALL_PLASTER, FRAME_PLAIN, TOP_PARAPET, GROUND_SHOPS, BALC_IRON, ROWS_EVERY, 0,
     {0xf09ab4, 0x6aaee0, 0xf2cd6a, 0xe8a070}, 0xeadcc4, 0x2a2a34, {0x2a6a5a, 0x8a2a4a, 0x2a3a8a, 0x6a3a8a}, 0x8a5a4a},
    // Reykjavik: corrugated iron houses in red, yellow, blue and white
    {WALL_CORRUGATED, FRAME_PLAIN, TOP_EAVES, GROUND_PLAIN, BALC_NONE, 0, KIT_CORNER_BOARDS,
     {0xd4564b, 0xf2c94c, 0x5b8fc7, 0xeeeeea}, 0xfbfbf8, 0x3a4a5a, all_same(0x3a4a5a), 0x4a5a6a},
    // Marrakesh: ochre-pink earth plaster, horseshoe arches, green-tiled eaves
    {WALL_ADOBE, FRAME_HORSESHOE, TOP_TILES, GROUND_PLAIN, BALC_NONE, 0, KIT_DOORS,
     {0xd8886a, 0xd99a80, 0xe0a070, 0xcf8a66}, 0xf0d8b8, 0x8a5a34, {0x2f6a8a, 0x3f7a5a, 0x7a4a2a, 0x2f6a8a}, 0x2f7a5a},
    // Barcelona: Eixample stone, an iron balcony at every window, shops
    {WALL_STONE, FRAME_PLAIN, TOP_CORNICE, GROUND_SHOPS, BALC_IRON, ROWS_EVERY, 0,
     {0xf0dcb0, 0xe2b87a, 0xe8a888, 0xd9cdb5}, 0xf6eedc, 0x2b2d33, {0x2a4a3a, 0x5a2a2a, 0x2a3a5a, 0x4a4a2a}, 0x8a5a4a},
    // Havana: pastel colonial, arched windows, iron balconies, arcades below
    {WALL_PLASTER, FRAME_ARCH, TOP_CORNICE, GROUND_ARCADE, BALC_IRON, ROWS_EVERY, KIT_SHUTTERS,
     {0x6ac2b5, 0xf3a8ba, 0xf2d270, 0xa8d47a}, 0xfbfaf4, 0x3a5a7a, all_same(0x3a5a7a), 0xa86048},
    // Seoul: tiled low-rise with grey tiled eaves, signs and air conditioners
    {WALL_CONCRETE, FRAME_STEEL, TOP_TILES, GROUND_SHOPS, BALC_NONE, 0, KIT_SIGNS | KIT_AC,
     {0xeee9df, 0xa4b6c6, 0xc8bba8, 0x8ab8b4}, 0xf4f4f0, 0x4a5058, {0x2a6ab0, 0x2aa070, 0xb04a6a, 0x8a5ab0}, 0x4a5058},
    // Lisbon: azulejo-tiled fronts, stone frames, iron balconies
    {WALL_TILES, FRAME_PLAIN, TOP_CORNICE, GROUND_PLAIN, BALC_IRON, ROWS_EVERY, 0,
     {0x8ab0dc, 0xf2d070, 0x9ccab0, 0xf2efe7}, 0xf6f2e6, 0x2b3a4a, all_same(0x2b3a4a), 0xa86048},
    // Chicago: brick and cream terracotta commercial blocks, heavy cornices
    {WALL_BRICK, FRAME_PLAIN, TOP_CORNICE, GROUND_SHOPS, BALC_NONE, 0, KIT_DENTILS | KIT_COURSES,
     {0xb86a4d, 0xd5c8ad, 0xb08a6a, 0xc98a5e}, 0xf2ead8, 0x2a2e34, {0x2a3a4a, 0x3a2a2a, 0x2a3a2a, 0x2a2a2a}, 0x5a5a60},
    // Beijing: grey brick, red lacquered lattice frames, grey tiled eaves
    {WALL_BRICK, FRAME_CARVED, TOP_TILES, GROUND_PLAIN, BALC_NONE, 0, KIT_DOORS,
     {0xa8aaae, 0xb8b3a8, 0xa0a4a6, 0xc0bab0}, 0xe8e0cc, 0xa8322a, all_same(0xa8322a), 0x5a6068},
    // Cape Town: Bo-Kaap's bright flat-roofed houses with parapets
    {WALL_PLASTER, FRAME_PLAIN, TOP_PARAPET, GROUND_PLAIN, BALC_NONE, 0, KIT_DOORS,
     {0xf09ab8, 0x86c8e3, 0xf2d86b, 0xa8d880}, 0xfbfaf6, 0x2a4a5a, {0x2a4a6a, 0x6a2a4a, 0x2a6a4a, 0x6a4a2a}, 0x6a6a70},
    // Prague: baroque pastels, pediments, stucco corners, arcades
    {WALL_PLASTER, FRAME_PEDIMENT, TOP_CORNICE, GROUND_ARCADE, BALC_NONE, 0, KIT_QUOINS | KIT_DENTILS,
     {0xeed38a, 0xe9b0a4, 0xadd6b8, 0xefe2c4}, 0xfbf8ee, 0x3a4a3a, all_same(0x3a4a3a), 0xa86048},
    // Singapore: Peranakan shophouses, shutters, tiled eaves, five-foot way
    {WALL_PLASTER, FRAME_ARCH, TOP_TILES, GROUND_ARCADE, BALC_NONE, 0, KIT_SHUTTERS,
     {0x8fd3c8, 0xf4b8a6, 0xf2dc8a, 0xb7a6e0}, 0xfbfaf6, 0x3a7a6a, all_same(0x3a7a6a), 0x9a5a48},
    // Nuuk: painted timber houses, white corner boards and frames
    {WALL_CLAPBOARD, FRAME_PLAIN, TOP_EAVES, GROUND_PLAIN, BALC_NONE, 0, KIT_CORNER_BOARDS,
     {0xd0443b, 0xf2c23f, 0x3f7fc4, 0x4ea36a}, 0xfbfbf8, 0x3a3a3a, all_same(0x3a3a3a), 0x3a3a40},
    // Buenos Aires: La Boca's corrugated iron in bright colours, iron balconies
    {WALL_CORRUGATED, FRAME_PLAIN, TOP_EAVES, GROUND_PLAIN, BALC_IRON, ROWS_ALTERNATE, KIT_CORNER_BOARDS,
     {0x5b9bd5, 0xf3cd54, 0xd8675a, 0x72b87a}, 0xf6f4ee, 0x2a6a4a, all_same(0x2a6a4a), 0xd8675a},
    // Vienna: Gruenderzeit stone and stucco, pediments, rusticated ground floor
    {WALL_STONE, FRAME_PEDIMENT, TOP_CORNICE, GROUND_RUSTIC, BALC_BALUSTERS, ROWS_BANDS, KIT_DENTILS,
     {0xf1d37b, 0xefe3c8, 0xc8dcc0, 0xeab8a0}, 0xfbf8ee, 0x2a2c32, all_same(0x2a2c32), 0x6a7078},
    // Athens: white walls, blue shutters, balcony slabs
    {WALL_PLASTER, FRAME_PLAIN, TOP_PARAPET, GROUND_PLAIN, BALC_SOLID, ROWS_GALLERY, KIT_SHUTTERS,
     {0xf4f2ec, 0xefe7d6, 0xf6f4f0, 0xe8dcc0}, 0xfbfbf8, 0x2f6fb0, all_same(0x2f6fb0), 0x8a8a90},
    // Nairobi: painted concrete blocks, shop awnings, air conditioners
    {WALL_CONCRETE, FRAME_STEEL, TOP_PARAPET, GROUND_AWNINGS, BALC_NONE, 0, KIT_AC | KIT_SIGNS,
     {0xdec08d, 0xd08a66, 0xece8dc, 0x8fba73}, 0xf4f2ea, 0x4a4a50, {0x2a6a4a, 0x2a4a8a, 0x6a2a4a, 0x4a6a2a}, 0x6a6a70},
    // Mumbai: colonial plaster, arched windows, balconies and air conditioners
    {WALL_PLASTER, FRAME_ARCH, TOP_CORNICE, GROUND_AWNINGS, BALC_IRON, ROWS_ALTERNATE, KIT_AC | KIT_SHUTTERS,
     {0xef9aa4, 0xf1cc6a, 0x6abfb9, 0xefe2c8}, 0xfbf8f0, 0x5a4a3a, {0x2a5a8a, 0x2a6a4a, 0x6a2a5a, 0x2a5a8a}, 0x9a6a50},
    // Quebec City: grey fieldstone with red shutters and stone fire walls
    {WALL_STONE, FRAME_PLAIN, TOP_PARAPET, GROUND_SHOPS, BALC_NONE, 0, KIT_SHUTTERS | KIT_QUOINS,
     {0xcfc3ad, 0xc0b8aa, 0xc8bfb0, 0xe0d8c4}, 0xfbf8f0, 0x9a3a30, {0x2a4a3a, 0x5a2a2a, 0x2a3a5a, 0x2a4a3a}, 0x5a6068},
    // Hanoi: narrow yellow tube houses, green shutters, balconies, tiled eaves
    {WALL_PLASTER, FRAME_PLAIN, TOP_TILES, GROUND_AWNINGS, BALC_IRON, ROWS_EVERY, KIT_SHUTTERS,
     {0xf2cd5e, 0xe6b460, 0x95c68a, 0xeea8a0}, 0xfbf8ee, 0x3f7a5a, {0x2f5a8a, 0x3f7a5a, 0x6a3a5a, 0x2f5a8a}, 0xa8604a},
    // Dublin: Georgian red brick with painted doors and fanlights
    {WALL_BRICK, FRAME_PLAIN, TOP_PARAPET, GROUND_PLAIN, BALC_NONE, 0, KIT_DOORS,
     {0xb0604a, 0xa8584a, 0xb86a50, 0xc06a52}, 0xfbfaf6, 0x1f2430, {0x2a6a4a, 0x2a4a8a, 0x8a2a3a, 0xb08a2a}, 0x5a5a60},
    // Auckland: timber shops with verandas on posts and false fronts
    {WALL_CLAPBOARD, FRAME_PLAIN, TOP_PARAPET, GROUND_VERANDA, BALC_NONE, 0, KIT_CORNER_BOARDS,
     {0xf1ede4, 0xa9cbe3, 0xe2cfa5, 0xa8ccaa}, 0xfbfaf6, 0x3a4a5a, {0x3a5a7a, 0x5a3a3a, 0x3a5a4a, 0x4a4a5a}, 0x6a6a70},
    // Istanbul: Ottoman timber houses in pastels, wide eaves
    {WALL_CLAPBOARD, FRAME_PLAIN, TOP_EAVES, GROUND_PLAIN, BALC_WOOD, ROWS_ALTERNATE, KIT_SHUTTERS,
     {0xe0a65a, 0xecdcc0, 0xe5a898, 0xc87a60}, 0xf6eedc, 0x6a4a34, all_same(0x6a4a34), 0x7a5a44},
    // Cusco: whitewash on Inca stone, blue frames and enclosed wooden balconies
    {WALL_PLASTER, FRAME_PLAIN, TOP_TILES, GROUND_INCA, BALC_WOOD, ROWS_EVERY, 0,
     {0xefe9dd, 0xf2eee6, 0xece4d4, 0xe8e0cc}, 0xe8eef4, 0x3a6aa8, all_same(0x3a6aa8), 0xa8644a},
    // Budapest: eclectic grey-cream stone, balconies, rusticated ground floor
    {WALL_STONE, FRAME_PEDIMENT, TOP_CORNICE, GROUND_RUSTIC, BALC_IRON, ROWS_ALTERNATE, KIT_DENTILS,
     {0xeadcc0, 0xdcb87a, 0xc8c0b2, 0xe3ab9a}, 0xf4ece0, 0x2b2d33, all_same(0x2b2d33), 0x6a7078},
    // Torshavn: Tinganes' red and tarred timber under turf, white frames
    {WALL_BOARDS, FRAME_PLAIN, TOP_TURF, GROUND_PLAIN, BALC_NONE, 0, KIT_CORNER_BOARDS,
     {0xc6453c, 0x6e7072, 0xb8463c, 0xe0d8c0}, 0xfbfbf8, 0x3a3a3a, all_same(0x3a3a3a), 0x5d8a4a},
    // Dubrovnik: pale limestone, green shutters, terracotta tiles
    {WALL_STONE, FRAME_PLAIN, TOP_TILES, GROUND_PLAIN, BALC_NONE, 0, KIT_SHUTTERS,
     {0xece0c4, 0xe2d2b0, 0xe8dcc0, 0xf2e9d6}, 0xfbf8f0, 0x4f7a4a, all_same(0x4f7a4a), 0xb8644a},
    // New Orleans: French Quarter galleries of cast-iron lace, tall shutters
    {WALL_PLASTER, FRAME_PLAIN, TOP_PARAPET, GROUND_PLAIN, BALC_LACE, ROWS_GALLERY, KIT_SHUTTERS,
     {0xb9a3d9, 0x9ed9bf, 0xf2d46b, 0xef9a8a}, 0xfbfaf6, 0x22262e, all_same(0x2a5a4a), 0x5a6068},
    // Kathmandu: Newari brick with carved dark wood windows and strutted eaves
    {WALL_BRICK, FRAME_CARVED, TOP_STRUTS, GROUND_PLAIN, BALC_NONE, 0, 0,
     {0xc9704a, 0xb8684a, 0xc87a55, 0xbc6448}, 0xe0c498, 0x4a2e1e, all_same(0x4a2e1e), 0x7a4a34},
    // Helsinki: pale yellow and white neoclassical plaster on granite
    {WALL_PLASTER, FRAME_PLAIN, TOP_CORNICE, GROUND_RUSTIC, BALC_NONE, 0, KIT_COURSES | KIT_DENTILS,
     {0xf0cf6e, 0xeeece6, 0xb8c8d4, 0xc6d8bc}, 0xfbfbf8, 0x3a4a5a, all_same(0x3a4a5a), 0x6a7078},
    // Toronto: Victorian brick main street with cornices and shop fronts
    {WALL_BRICK, FRAME_ARCH, TOP_CORNICE, GROUND_SHOPS, BALC_NONE, 0, KIT_DENTILS,
     {0xb86a4f, 0xc9a46a, 0xb0604a, 0xb87a5a}, 0xf6f0e2, 0x2a2e34, {0x2a3a5a, 0x4a2a2a, 0x2a4a3a, 0x3a3a3a}, 0x4a4a50},
    // Dubai: blue and silver glass towers over white colonnades
    {WALL_GLASS, FRAME_STEEL, TOP_STEEL, GROUND_ARCADE, BALC_NONE, 0, 0,
     {0x9ec4d8, 0xb8c8d0, 0x8ab8c8, 0xa4b4c8}, 0xeeeef0, 0xc0a070, all_same(0xc0a070), 0xa0a8b0},
};

// the house being painted, its colours lit and held within the rules
struct House {
    const HouseKit *kit;
    double x, w, right, top;
    int columns, floors, index;
    Rgb wall, trim, accent, paint, roof;
    Rgb shop;  // shop fronts: painted wood, light enough for the openings
};

// No wall may rival the flames: saturation is held down, most near their hues.
static Rgb tame(Rgb c) {
    double hi = fmax(c.r, fmax(c.g, c.b)), lo = fmin(c.r, fmin(c.g, c.b));
    if (hi <= 0) return c;
    double sat = (hi - lo) / hi;
    double hue = 0;
    if (hi > lo) {
        if (hi == c.r) hue = fmod((c.g - c.b) / (hi - lo) + 6, 6) * 60;
        else if (hi == c.g) hue = ((c.b - c.r) / (hi - lo) + 2) * 60;
        else hue = ((c.r - c.g) / (hi - lo) + 4) * 60;
    }
    double cap = hue < 55 || hue > 340 ? 0.55 : 0.65;
    if (sat <= cap) return c;
    Rgb grey = {hi, hi, hi};
    return mix(grey, c, cap / sat);
}

// lightened towards white until its luma is at least `least`
static Rgb at_least(Rgb c, double least) {
    double l = luma(c);
    if (l >= least) return c;
    return mix(c, hex(0xffffff), (least - l) / (1.0 - l));
}

static void fill_outline(cairo_t *cr, Rgb c, double width) {
    set(cr, c);
    cairo_fill_preserve(cr);
    outline(cr, width);
}

static double wx_of(const House &h, int c) { return window_x(HouseDef{(int32_t)h.x, h.columns, h.floors}, c); }

// ---- walls ----

static void paint_wall(Painter &p, const House &h) {
    cairo_t *cr = p.cr;
    double x = h.x, w = h.w, top = h.top;
    Rgb wall = h.wall;
    cairo_rectangle(cr, x, top, w, 580 - top);
    set_gradient(cr, cairo_pattern_create_linear(x, 0, x + w, 0),
                 {{0, scale(wall, 1.05)}, {0.7, wall}, {1, scale(wall, 0.9)}});
    cairo_fill(cr);

    cairo_save(cr);
    cairo_rectangle(cr, x, top, w, 580 - top);
    cairo_clip(cr);
    cairo_set_line_width(cr, 1.0);
    Dice d = {(uint32_t)(h.index * 2654435761u + (uint32_t)x)};
    switch (h.kit->wall) {
    case WALL_BRICK:
        for (double y = top + 2; y < 580; y += 6) {
            cairo_move_to(cr, x, y + 0.5);
            cairo_line_to(cr, x + w, y + 0.5);
            int row = (int)((y - top) / 6);
            for (double jx = x + (row & 1 ? 7 : 0); jx < x + w; jx += 14) {
                cairo_move_to(cr, jx + 0.5, y);
                cairo_line_to(cr, jx + 0.5, y + 6);
            }
        }
        set(cr, mix(wall, hex(0xf0e8dc), 0.45), 0.55);
        cairo_stroke(cr);
        for (int i = 0; i < (int)(w * (580 - top) / 900); i++) {
            double bx = x + 14 * (int)d.range(0, w / 14), by = top + 2 + 6 * (int)d.range(0, (578 - top) / 6);
            fill_rect(cr, bx + ((int)((by - top) / 6) & 1 ? 7 : 0) + 1, by + 1, 12, 4,
                      scale(wall, d.unit() < 0.5 ? 0.9 : 1.08), 0.6);
        }
        break;
    case WALL_STONE:
        for (double y = top + 4; y < 580; y += 12) {
            cairo_move_to(cr, x, y + 0.5);
            cairo_line_to(cr, x + w, y + 0.5);
            int row = (int)((y - top) / 12);
            for (double jx = x + (row & 1 ? 16 : 2); jx < x + w; jx += 30) {
                cairo_move_to(cr, jx + 0.5, y);
                cairo_line_to(cr, jx + 0.5, y + 12);
            }
        }
        set(cr, scale(wall, 0.8), 0.4);
        cairo_stroke(cr);
        break;
    case WALL_CLAPBOARD:
        for (double y = top + 3; y < 580; y += 7) {
            fill_rect(cr, x, y, w, 1.5, scale(wall, 0.72), 0.45);
            fill_rect(cr, x, y + 1.5, w, 1, scale(wall, 1.15), 0.35);
        }
        break;
    case WALL_BOARDS:
        for (double bx = x + 4; bx < x + w; bx += 9) {
            fill_rect(cr, bx, top, 1.4, 580 - top, scale(wall, 0.7), 0.5);
            fill_rect(cr, bx + 1.4, top, 1, 580 - top, scale(wall, 1.15), 0.3);
        }
        break;
    case WALL_CORRUGATED:
        for (double bx = x + 1; bx < x + w; bx += 4) {
            fill_rect(cr, bx, top, 1.5, 580 - top, scale(wall, 0.78), 0.45);
            fill_rect(cr, bx + 2, top, 1, 580 - top, scale(wall, 1.2), 0.35);
        }
        for (double y = top + 60; y < 570; y += 60) {
            cairo_move_to(cr, x, y + 0.5);
            cairo_line_to(cr, x + w, y + 0.5);
        }
        set(cr, scale(wall, 0.7), 0.5);
        cairo_stroke(cr);
        break;
    case WALL_CONCRETE:
        for (int f = 1; f < h.floors; f++) {
            double y = floor_base_y(f) + 2;
            cairo_move_to(cr, x, y + 0.5);
            cairo_line_to(cr, x + w, y + 0.5);
        }
        for (int c = 0; c < h.columns; c++) {
            cairo_move_to(cr, wx_of(h, c) + 0.5, top);
            cairo_line_to(cr, wx_of(h, c) + 0.5, 580);
        }
        set(cr, scale(wall, 0.75), 0.35);
        cairo_stroke(cr);
        // rain streaks under the sills
        for (int f = 0; f < h.floors; f++)
            for (int c = 0; c < h.columns; c++) {
                double sx = wx_of(h, c), sy = window_y(f) + 26;
                cairo_rectangle(cr, sx - 16, sy, 32, 26);
                set_gradient(cr, cairo_pattern_create_linear(0, sy, 0, sy + 26), {{0, OUTLINE, 0.12}, {1, OUTLINE, 0}});
                cairo_fill(cr);
            }
        break;
    case WALL_GLASS: {
        // the sky in the glass: light above, deeper below
        Rgb high = mix(mix(wall, hex(0xffffff), 0.3), hex(p.sky->mid), 0.35);
        Rgb low = mix(scale(wall, 0.8), hex(p.sky->low), 0.2);
        cairo_rectangle(cr, x, top, w, 580 - top);
        set_gradient(cr, cairo_pattern_create_linear(0, top, 0, 580), {{0, high, 0.9}, {1, low, 0.9}});
        cairo_fill(cr);
        for (double rx = x - 80; rx < x + w; rx += 70) {
            cairo_move_to(cr, rx, 580);
            cairo_line_to(cr, rx + 26, 580);
            cairo_line_to(cr, rx + 26 + (580 - top) * 0.5, top);
            cairo_line_to(cr, rx + (580 - top) * 0.5, top);
            cairo_close_path(cr);
        }
        set(cr, hex(0xffffff), 0.22);
        cairo_fill(cr);
        // spandrels between floors, transoms, and mullions between the windows
        Rgb steel = scale(h.trim, 0.92);
        for (int f = 0; f < h.floors; f++) {
            fill_rect(cr, x, window_y(f) + 25, w, 7, scale(wall, 0.78), 0.9);
            cairo_rectangle(cr, x, window_y(f) + 24, w, 1.5);
            cairo_rectangle(cr, x, window_y(f) + 31.5, w, 1.5);
        }
        for (int c = 0; c <= h.columns; c++) {
            double mx = c < h.columns ? wx_of(h, c) - 28 : wx_of(h, c - 1) + 28;
            cairo_rectangle(cr, mx - 1.5, top, 3, 580 - top);
        }
        set(cr, steel);
        cairo_fill(cr);
        break;
    }
    case WALL_TILES:
        for (double y = top + 1; y < 580; y += 8)
            for (double tx = x + 1; tx < x + w; tx += 8) {
                cairo_move_to(cr, tx + 4, y + 1);
                cairo_line_to(cr, tx + 7, y + 4);
                cairo_line_to(cr, tx + 4, y + 7);
                cairo_line_to(cr, tx + 1, y + 4);
                cairo_close_path(cr);
            }
        set(cr, scale(wall, 0.8), 0.45);
        cairo_fill(cr);
        for (double y = top + 1; y < 580; y += 8) {
            cairo_move_to(cr, x, y + 0.5);
            cairo_line_to(cr, x + w, y + 0.5);
        }
        for (double tx = x + 1; tx < x + w; tx += 8) {
            cairo_move_to(cr, tx + 0.5, top);
            cairo_line_to(cr, tx + 0.5, 580);
        }
        set(cr, hex(0xffffff), 0.3);
        cairo_stroke(cr);
        break;
    case WALL_ADOBE:
        for (int i = 0; i < (int)(w * (580 - top) / 160); i++) {
            cairo_arc(cr, d.range(x, x + w), d.range(top, 580), d.range(0.8, 2.2), 0, 2 * M_PI);
            set(cr, scale(wall, d.unit() < 0.5 ? 0.86 : 1.1), 0.35);
            cairo_fill(cr);
        }
        break;
    default:
        break;
    }
    cairo_restore(cr);
}

// ---- ground floors ----

// A wall of fitted polygonal stones: the cells of a power diagram of stone
// centres (a big stone takes a big cell, every joint is shared by the two
// stones beside it), each face pillowed, the joints hairline-tight.
struct Stone {
    int n;
    double x[24], y[24];
};

// keeps the part of s where a*x + b*y <= c
static void clip_stone(Stone &s, double a, double b, double c) {
    Stone o;
    o.n = 0;
    for (int i = 0; i < s.n && o.n < 23; i++) {
        int j = (i + 1) % s.n;
        double fp = a * s.x[i] + b * s.y[i] - c, fq = a * s.x[j] + b * s.y[j] - c;
        if (fp <= 0) o.x[o.n] = s.x[i], o.y[o.n++] = s.y[i];
        if ((fp < 0 && fq > 0) || (fp > 0 && fq < 0)) {
            double t = fp / (fp - fq);
            o.x[o.n] = s.x[i] + t * (s.x[j] - s.x[i]);
            o.y[o.n++] = s.y[i] + t * (s.y[j] - s.y[i]);
        }
    }
    s = o;
}

static void paint_inca_stones(Painter &p, double x0, double y0, double x1, double y1, uint32_t seed) {
    enum { MAX_STONES = 96 };
    cairo_t *cr = p.cr;
    Dice d = {seed};
    double cx[MAX_STONES], cy[MAX_STONES], cw[MAX_STONES];
    int count = 0;
    for (int t = 0; t < 600 && count < MAX_STONES; t++) {
        double r = d.range(7, 13), x = d.range(x0 - 3, x1 + 3), y = d.range(y0 + 2, y1 - 2);
        bool free = true;
        for (int i = 0; i < count && free; i++)
            free = hypot((x - cx[i]) / 1.3, y - cy[i]) > (r + sqrt(cw[i])) * 0.6;
        if (free) cx[count] = x, cy[count] = y, cw[count++] = r * r;
    }
    Rgb stone = p.lit(hex(0xa89c8a));
    fill_rect(cr, x0, y0, x1 - x0, y1 - y0, scale(stone, 0.42));
    cairo_save(cr);
    cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
    cairo_clip(cr);
    for (int i = 0; i < count; i++) {
        Stone s = {4, {x0 - 4, x1 + 4, x1 + 4, x0 - 4}, {y0 - 4, y0 - 4, y1 + 4, y1 + 4}};
        for (int j = 0; j < count && s.n >= 3; j++)
            if (j != i)
                clip_stone(s, 2 * (cx[j] - cx[i]), 2 * (cy[j] - cy[i]),
                           cx[j] * cx[j] + cy[j] * cy[j] - cx[i] * cx[i] - cy[i] * cy[i] - cw[j] + cw[i]);
        if (s.n < 3) continue;
        double mx = 0, my = 0, size = 0;
        for (int k = 0; k < s.n; k++) mx += s.x[k] / s.n, my += s.y[k] / s.n;
        for (int k = 0; k < s.n; k++) size = fmax(size, hypot(s.x[k] - mx, s.y[k] - my));
        // corners softened towards the centre: the bevelled edge of a dressed stone
        for (int k = 0; k < s.n; k++) {
            double px = mx + (s.x[k] - mx) * 0.97, py = my + (s.y[k] - my) * 0.97;
            double ax = mx + (s.x[(k + s.n - 1) % s.n] - mx) * 0.97, ay = my + (s.y[(k + s.n - 1) % s.n] - my) * 0.97;
            double bx = mx + (s.x[(k + 1) % s.n] - mx) * 0.97, by = my + (s.y[(k + 1) % s.n] - my) * 0.97;
            double la = hypot(ax - px, ay - py), lb = hypot(bx - px, by - py);
            double ta = la > 0 ? fmin(2.2 / la, 0.45) : 0, tb = lb > 0 ? fmin(2.2 / lb, 0.45) : 0;
            double sx = px + (ax - px) * ta, sy = py + (ay - py) * ta, ex = px + (bx - px) * tb, ey = py + (by - py) * tb;
            if (k == 0) cairo_move_to(cr, sx, sy);
            else cairo_line_to(cr, sx, sy);
            cairo_curve_to(cr, sx + (px - sx) * 0.66, sy + (py - sy) * 0.66, ex + (px - ex) * 0.66, ey + (py - ey) * 0.66, ex, ey);
        }
        cairo_close_path(cr);
        double k = d.range(0.93, 1.07);
        Rgb hi = scale(stone, 1.16 * k);
        set_gradient(cr, cairo_pattern_create_radial(mx - size * 0.3, my - size * 0.35, 0, mx, my, size * 1.1),
                     {{0, {fmin(hi.r, 1), fmin(hi.g, 1), fmin(hi.b, 1)}},
                      {0.6, scale(stone, 0.98 * k)},
                      {1, scale(stone, 0.72 * k)}});
        cairo_fill_preserve(cr);
        set(cr, scale(stone, 0.4));
        cairo_set_line_width(cr, 1.1);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

static void paint_ground(Painter &p, const House &h) {
    cairo_t *cr = p.cr;
    double x = h.x, right = h.right;
    switch (h.kit->ground) {
    case GROUND_SHOPS: {
        Rgb wood = h.shop;
        fill_rect(cr, x, 506, h.w, 64, scale(wood, 0.9));
        for (int c = 0; c <= h.columns; c++) {  // pilasters at both ends and between the windows
            double px = c == 0 ? x : wx_of(h, c - 1) + 22;
            double pw = c == 0 || c == h.columns ? 20 : 12;
            if (c == h.columns) px = right - 20;
            cairo_rectangle(cr, px, 514, pw, 56);
            fill_outline(cr, wood, 1.2);
            fill_rect(cr, px + 3, 518, pw - 6, 48, scale(wood, 1.12));
            cairo_rectangle(cr, px - 1, 514, pw + 2, 4);
            fill_outline(cr, at_least(h.trim, 0.6), 1.0);
        }
        // fascia board
        rounded_rect(cr, x - 2, 504, h.w + 4, 11, 2);
        fill_outline(cr, scale(h.shop, 0.7), 1.6);
        fill_rect(cr, x + 4, 507, h.w - 8, 5, scale(h.shop, 0.95), 0.6);
        break;
    }
    case GROUND_RUSTIC: {
        Rgb stone = scale(h.wall, 0.94);
        fill_rect(cr, x, 507, h.w, 63, stone);
        for (double y = 514; y < 570; y += 10) {
            fill_rect(cr, x, y, h.w, 2, scale(stone, 0.72), 0.6);
            fill_rect(cr, x, y + 2, h.w, 1, scale(stone, 1.15), 0.5);
        }
        rounded_rect(cr, x - 2, 503, h.w + 4, 5, 1.5);
        fill_outline(cr, h.trim, 1.2);
        break;
    }
    case GROUND_INCA:
        paint_inca_stones(p, x, 506, right, 580, (uint32_t)(h.x * 7 + 13));
        break;
    case GROUND_ARCADE: {
        fill_rect(cr, x, 504, h.w, 66, scale(h.wall, 0.72));
        Rgb stone = at_least(mix(h.trim, h.wall, 0.25), 0.62);
        for (int c = 0; c < h.columns; c++) {  // arches over the windows
            double ax = wx_of(h, c);
            cairo_rectangle(cr, ax - 28, 503, 56, 11);
            cairo_new_sub_path(cr);
            cairo_move_to(cr, ax - 24, 514);
            cairo_curve_to(cr, ax - 22, 504, ax + 22, 504, ax + 24, 514);
            cairo_close_path(cr);
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
            set(cr, h.wall);
            cairo_fill(cr);
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
            cairo_move_to(cr, ax - 24, 514);
            cairo_curve_to(cr, ax - 22, 504, ax + 22, 504, ax + 24, 514);
            outline(cr, 1.4);
        }
        for (int c = 0; c <= h.columns; c++) {  // columns with capitals
            double cx = c < h.columns ? wx_of(h, c) - 28 : wx_of(h, c - 1) + 28;
            if (c == 0) cx = x + 5;
            if (c == h.columns) cx = h.right - 5;
            cairo_rectangle(cr, cx - 4.5, 512, 9, 58);
            fill_outline(cr, stone, 1.2);
            cairo_rectangle(cr, cx - 6.5, 509, 13, 4);
            fill_outline(cr, stone, 1.2);
        }
        rounded_rect(cr, x - 2, 500, h.w + 4, 5, 1.5);
        fill_outline(cr, h.trim, 1.2);
        break;
    }
    default:
        break;
    }
}

// striped awnings over the ground-floor windows, drawn after the frames
static void paint_awnings(Painter &p, const House &h) {
    cairo_t *cr = p.cr;
    Rgb stripe = h.paint, pale = at_least(mix(h.trim, h.paint, 0.1), 0.8);
    for (int c = 0; c < h.columns; c++) {
        double ax = wx_of(h, c), l = ax - 26, r = ax + 26;
        cairo_save(cr);
        cairo_move_to(cr, l + 3, 502);
        cairo_line_to(cr, r - 3, 502);
        cairo_line_to(cr, r, 508);
        for (int k = 4; k >= 0; k--) cairo_arc(cr, l + 5.2 + 10.4 * k, 508, 5.2, 0, M_PI);
        cairo_close_path(cr);
        cairo_clip_preserve(cr);
        set(cr, pale);
        cairo_fill(cr);
        for (int k = 0; k < 8; k += 2) cairo_rectangle(cr, l + 6.5 * k, 500, 6.5, 18);
        set(cr, stripe);
        cairo_fill(cr);
        fill_rect(cr, l, 506, 52, 8, OUTLINE, 0.15);
        cairo_restore(cr);
        cairo_move_to(cr, l + 3, 502);
        cairo_line_to(cr, r - 3, 502);
        cairo_line_to(cr, r, 508);
        for (int k = 4; k >= 0; k--) cairo_arc(cr, l + 5.2 + 10.4 * k, 508, 5.2, 0, M_PI);
        cairo_close_path(cr);
        outline(cr, 1.4);
    }
}

// a veranda over the pavement, its posts between the windows
static void paint_veranda(Painter &p, const House &h) {
    cairo_t *cr = p.cr;
    for (int c = 0; c <= h.columns; c++) {
        double px = c == 0 ? h.x + 5 : c == h.columns ? h.right - 5 : wx_of(h, c - 1) + 28;
        cairo_rectangle(cr, px - 2, 510, 4, 70);
        fill_outline(cr, h.trim, 1.0);
    }
    cairo_rectangle(cr, h.x - 6, 502, h.w + 12, 9);
    fill_outline(cr, h.shop, 1.6);
    cairo_set_line_width(cr, 1.0);
    for (double vx = h.x - 4; vx < h.right + 6; vx += 4) {
        cairo_move_to(cr, vx + 0.5, 503);
        cairo_line_to(cr, vx + 0.5, 510);
    }
    set(cr, scale(h.shop, 0.75), 0.6);
    cairo_stroke(cr);
    cairo_rectangle(cr, h.x - 6, 510, h.w + 12, 2.5);
    fill_outline(cr, h.trim, 1.0);
}

// ---- windows ----

static void paint_lintel(cairo_t *cr, const House &h, double wx, double wy, int f) {
    Rgb moulding = h.kit->wall == WALL_BRICK ? h.trim : at_least(scale(h.wall, 0.82), 0.5);
    switch (h.kit->frame) {
    case FRAME_PEDIMENT:
        if (f % 3 == 1 || f == h.floors - 1) {  // triangular
            cairo_move_to(cr, wx - 26, wy - 25);
            cairo_line_to(cr, wx, wy - 34);
            cairo_line_to(cr, wx + 26, wy - 25);
            cairo_close_path(cr);
        } else if (f % 3 == 2) {  // segmental
            cairo_move_to(cr, wx - 25, wy - 25);
            cairo_curve_to(cr, wx - 20, wy - 35, wx + 20, wy - 35, wx + 25, wy - 25);
            cairo_close_path(cr);
        } else {
            rounded_rect(cr, wx - 24, wy - 30, 48, 6, 2);
        }
        fill_outline(cr, h.trim, 1.4);
        break;
    case FRAME_ARCH:
        cairo_move_to(cr, wx - 23, wy - 23);
        cairo_curve_to(cr, wx - 21, wy - 36, wx + 21, wy - 36, wx + 23, wy - 23);
        cairo_close_path(cr);
        fill_outline(cr, h.trim, 1.4);
        cairo_move_to(cr, wx - 3.5, wy - 33);
        cairo_line_to(cr, wx + 3.5, wy - 33);
        cairo_line_to(cr, wx + 2.5, wy - 24);
        cairo_line_to(cr, wx - 2.5, wy - 24);
        cairo_close_path(cr);
        fill_outline(cr, scale(h.trim, 0.88), 1.2);
        break;
    case FRAME_POINTED: {
        cairo_move_to(cr, wx - 23, wy - 22);
        cairo_curve_to(cr, wx - 23, wy - 30, wx - 6, wy - 31, wx, wy - 37);
        cairo_curve_to(cr, wx + 6, wy - 31, wx + 23, wy - 30, wx + 23, wy - 22);
        cairo_close_path(cr);
        fill_outline(cr, h.trim, 1.4);
        // the glazed head above the transom
        cairo_move_to(cr, wx - 17, wy - 25);
        cairo_curve_to(cr, wx - 17, wy - 29, wx - 5, wy - 29, wx, wy - 33);
        cairo_curve_to(cr, wx + 5, wy - 29, wx + 17, wy - 29, wx + 17, wy - 25);
        cairo_close_path(cr);
        set(cr, hex(0x2c2c44));
        cairo_fill(cr);
        break;
    }
    case FRAME_HORSESHOE:
        cairo_rectangle(cr, wx - 25, wy - 23, 50, 47);
        fill_outline(cr, h.trim, 1.4);
        cairo_save(cr);
        cairo_translate(cr, wx, wy - 22);
        cairo_scale(cr, 1, 0.48);
        cairo_arc(cr, 0, 0, 25, M_PI * 0.93, M_PI * 2.07);
        cairo_restore(cr);
        cairo_close_path(cr);
        fill_outline(cr, h.trim, 1.4);
        cairo_save(cr);
        cairo_translate(cr, wx, wy - 23);
        cairo_scale(cr, 1, 0.42);
        cairo_arc(cr, 0, 0, 19, M_PI * 0.95, M_PI * 2.05);
        cairo_restore(cr);
        cairo_close_path(cr);
        set(cr, h.accent);
        cairo_fill_preserve(cr);
        outline(cr, 1.0);
        break;
    case FRAME_CARVED: {
        // winged lintel and sill of dark carved wood
        cairo_rectangle(cr, wx - 31, wy - 33, 62, 6);
        cairo_rectangle(cr, wx - 31, wy + 26, 62, 5);
        fill_outline(cr, h.accent, 1.4);
        cairo_rectangle(cr, wx - 25.5, wy - 28, 51, 55);
        fill_outline(cr, h.accent, 1.4);
        Rgb carving = mix(h.accent, hex(0xd8b060), 0.5);
        for (double cy = wy - 26; cy < wy + 25; cy += 4) {
            cairo_arc(cr, wx - 23.2, cy, 1.0, 0, 2 * M_PI);
            cairo_close_path(cr);
            cairo_arc(cr, wx + 23.2, cy, 1.0, 0, 2 * M_PI);
            cairo_close_path(cr);
        }
        for (double cx = wx - 28; cx < wx + 29; cx += 4) {
            cairo_arc(cr, cx, wy - 30, 1.0, 0, 2 * M_PI);
            cairo_close_path(cr);
        }
        set(cr, carving);
        cairo_fill(cr);
        break;
    }
    case FRAME_STEEL:
        break;
    default:
        rounded_rect(cr, wx - 23, wy - 30, 46, 6, 2);
        fill_outline(cr, moulding, 1.4);
        break;
    }
}

static void paint_shutters(cairo_t *cr, const House &h, double wx, double wy) {
    for (int side = -1; side <= 1; side += 2) {
        double sx = side < 0 ? wx - 26 : wx + 21.5;
        cairo_rectangle(cr, sx, wy - 23, 4.5, 45);
        fill_outline(cr, h.accent, 1.0);
        for (double ly = wy - 20; ly < wy + 20; ly += 3) {
            cairo_rectangle(cr, sx + 0.8, ly, 3, 1);
        }
        set(cr, scale(h.accent, 0.7), 0.8);
        cairo_fill(cr);
    }
}

static void paint_opening(Painter &p, const House &h, double wx, double wy, bool ground_shop, bool balcony) {
    cairo_t *cr = p.cr;
    // the reveal: the light ring the dark opening sits in
    cairo_rectangle(cr, wx - 21, wy - 24, 42, 48);
    fill_outline(cr, h.trim, h.kit->frame == FRAME_STEEL ? 1.2 : 1.6);
    bool glass = h.kit->wall == WALL_GLASS;
    Rgb in_top = p.night() ? hex(0x141426) : glass ? hex(0x1c2838) : hex(0x222238);
    Rgb in_low = p.night() ? hex(0x24243a) : glass ? hex(0x2e3c50) : hex(0x3a3a52);
    cairo_rectangle(cr, wx - 18, wy - 21, 36, 42);
    set_gradient(cr, cairo_pattern_create_linear(0, wy - 21, 0, wy + 21), {{0, in_top}, {1, in_low}});
    cairo_fill(cr);
    if (ground_shop) {  // stall riser under the shop window
        cairo_rectangle(cr, wx - 21, wy + 24, 42, 8);
        fill_outline(cr, scale(h.shop, 0.8), 1.2);
    } else if (h.kit->frame == FRAME_STEEL || balcony) {
        cairo_rectangle(cr, wx - 22, wy + 21, 44, 4);
        fill_outline(cr, scale(h.trim, 0.9), 1.0);
    } else {
        rounded_rect(cr, wx - 24, wy + 21, 48, 6, 2);
        fill_outline(cr, h.trim, 1.4);
    }
}

static bool balcony_at(const House &h, int c, int f) {
    if (h.kit->balcony == BALC_NONE || f < 1 || f >= h.floors) return false;
    if (h.kit->flags & KIT_FIRE_ESCAPE) return c < 2;
    switch (h.kit->rows) {
    case ROWS_BANDS: return f == 1 || f == h.floors - 1;
    case ROWS_ALTERNATE: return (c + f + h.index) % 2 == 0;
    default: return true;
    }
}

// railing from x0 to x1 in front of floor f, leaving the openings clear
static void paint_railing(Painter &p, const House &h, double x0, double x1, int f) {
    cairo_t *cr = p.cr;
    double wy = window_y(f), rail = wy + 9, slab = wy + 34;
    cairo_save(cr);
    cairo_rectangle(cr, x0 - 4, rail - 3, x1 - x0 + 8, slab - rail + 10);
    for (int c = 0; c < h.columns; c++) cairo_rectangle(cr, wx_of(h, c) - 20.5, wy - 23.5, 41, 47);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_clip(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    Rgb iron = h.accent;
    switch (h.kit->balcony) {
    case BALC_IRON:
    case BALC_LACE:
        for (double bx = x0 + 1; bx < x1; bx += 4) cairo_rectangle(cr, bx, rail, 1.4, slab - rail);
        cairo_rectangle(cr, x0, rail - 1, x1 - x0, 2.4);
        cairo_rectangle(cr, x0, slab - 5, x1 - x0, 1.4);
        set(cr, iron);
        cairo_fill(cr);
        if (h.kit->balcony == BALC_LACE) {
            cairo_set_line_width(cr, 1.1);
            for (double bx = x0 + 4; bx < x1 - 2; bx += 8) {
                cairo_new_sub_path(cr);
                cairo_arc(cr, bx, rail + 5, 3, 0, 2 * M_PI);
                cairo_new_sub_path(cr);
                cairo_arc(cr, bx + 4, slab - 9, 2.2, 0, 2 * M_PI);
            }
            set(cr, iron);
            cairo_stroke(cr);
        }
        break;
    case BALC_WOOD: {
        cairo_rectangle(cr, x0, rail - 2, x1 - x0, slab - rail + 2);
        fill_outline(cr, h.accent, 1.4);
        cairo_save(cr);
        cairo_rectangle(cr, x0 + 1, rail - 1, x1 - x0 - 2, slab - rail);
        cairo_clip(cr);
        cairo_set_line_width(cr, 1.0);
        for (double k = x0 - 20; k < x1; k += 5) {
            cairo_move_to(cr, k, slab);
            cairo_line_to(cr, k + 20, rail);
            cairo_move_to(cr, k + 20, slab);
            cairo_line_to(cr, k, rail);
        }
        set(cr, scale(h.accent, 1.45), 0.7);
        cairo_stroke(cr);
        cairo_restore(cr);
        cairo_rectangle(cr, x0 - 2, rail - 4, x1 - x0 + 4, 3);
        fill_outline(cr, scale(h.accent, 0.8), 1.0);
        break;
    }
    case BALC_SOLID: {
        Rgb panel = at_least(mix(h.wall, h.trim, 0.5), 0.6);
        cairo_rectangle(cr, x0, rail + 4, x1 - x0, slab - rail - 4);
        fill_outline(cr, panel, 1.4);
        fill_rect(cr, x0 + 1, rail + 5, x1 - x0 - 2, 2, hex(0xffffff), 0.35);
        break;
    }
    case BALC_BALUSTERS:
        for (double bx = x0 + 3; bx < x1 - 2; bx += 5) {
            cairo_move_to(cr, bx - 1, rail + 2);
            cairo_curve_to(cr, bx - 3, rail + 9, bx - 3, slab - 8, bx - 1, slab - 4);
            cairo_line_to(cr, bx + 1, slab - 4);
            cairo_curve_to(cr, bx + 3, slab - 8, bx + 3, rail + 9, bx + 1, rail + 2);
            cairo_close_path(cr);
        }
        set(cr, scale(h.trim, 0.94));
        cairo_fill_preserve(cr);
        set(cr, OUTLINE, 0.6);
        cairo_set_line_width(cr, 0.8);
        cairo_stroke(cr);
        cairo_rectangle(cr, x0, rail - 1, x1 - x0, 3.5);
        fill_outline(cr, h.trim, 1.0);
        break;
    default:
        break;
    }
    cairo_restore(cr);
    // the slab, with its consoles
    rounded_rect(cr, x0 - 2, slab - 4, x1 - x0 + 4, 5, 1.5);
    bool iron_floor = h.kit->balcony == BALC_WOOD || (h.kit->flags & KIT_FIRE_ESCAPE);
    Rgb floor = iron_floor ? scale(h.accent, 0.9) : at_least(h.trim, 0.6);
    fill_outline(cr, floor, 1.2);
}

static void paint_balconies(Painter &p, const House &h) {
    if (h.kit->balcony == BALC_NONE) return;
    for (int f = 1; f < h.floors; f++) {
        if (h.kit->flags & KIT_FIRE_ESCAPE) {
            int last = h.columns > 2 ? 1 : h.columns - 1;
            double x0 = h.x + 6, x1 = wx_of(h, last) + 27;
            paint_railing(p, h, x0, x1, f);
            // the ladder down to the platform below
            double top = window_y(f) + 30, bottom = f > 1 ? window_y(f - 1) + 9 : 540;
            cairo_t *cr = p.cr;
            cairo_rectangle(cr, h.x + 8, top, 1.4, bottom - top);
            cairo_rectangle(cr, h.x + 15, top, 1.4, bottom - top);
            for (double y = top + 4; y < bottom; y += 5) cairo_rectangle(cr, h.x + 8, y, 8, 1.2);
            set(cr, h.accent);
            cairo_fill(cr);
            continue;
        }
        bool continuous = h.kit->rows == ROWS_GALLERY || h.kit->rows == ROWS_BANDS;
        if (continuous) {
            if (balcony_at(h, 0, f)) paint_railing(p, h, h.x + 2, h.right - 2, f);
            continue;
        }
        for (int c = 0; c < h.columns; c++)
            if (balcony_at(h, c, f)) paint_railing(p, h, wx_of(h, c) - 26, wx_of(h, c) + 26, f);
    }
}

// air conditioners in the wall between windows, below window height
static void paint_ac(Painter &p, const House &h) {
    cairo_t *cr = p.cr;
    for (int f = 1; f < h.floors; f++)
        for (int c = 0; c + 1 < h.columns; c++) {
            if ((c * 3 + f + h.index) % 3 != 0) continue;
            double ax = wx_of(h, c) + 28, ay = window_y(f) + 6;
            if (balcony_at(h, c, f) || balcony_at(h, c + 1, f)) ay = window_y(f) - 20;
            rounded_rect(cr, ax - 6.5, ay, 13, 10, 1.5);
            fill_outline(cr, p.lit(hex(0xe4e6e8)), 1.2);
            cairo_arc(cr, ax, ay + 5, 3.2, 0, 2 * M_PI);
            set(cr, p.lit(hex(0x8a9098)));
            cairo_fill(cr);
        }
}

// sign boards with shapes and no letters, down the margin of the house
static void paint_signs(Painter &p, const House &h) {
    if (h.floors < 2) return;
    cairo_t *cr = p.cr;
    bool glow = p.night() || p.style->time == TIME_DUSK;
    Rgb board = glow ? at_least(h.paint, 0.55) : tame(h.paint);
    // the left margin: the wall right of the last window is the texture test's
    double sx = h.x + 3, y0 = window_y(h.floors > 3 ? 2 : 1) - 22,
           y1 = window_y(1) + 20;
    if (glow) {
        double cy = (y0 + y1) / 2;
        set_gradient(cr, cairo_pattern_create_radial(sx + 7, cy, 4, sx + 7, cy, 26), {{0, board, 0.3}, {1, board, 0}});
        cairo_rectangle(cr, sx - 20, y0 - 10, 54, y1 - y0 + 20);
        cairo_fill(cr);
    }
    rounded_rect(cr, sx, y0, 14, y1 - y0, 2);
    fill_outline(cr, board, 1.4);
    Rgb mark = glow ? hex(0xffffff) : at_least(scale(board, 1.4), 0.8);
    for (double y = y0 + 6; y + 8 < y1; y += 14) {
        int shape = (int)((y - y0) / 14 + h.index) % 3;
        if (shape == 0) cairo_arc(cr, sx + 7, y + 4, 3.5, 0, 2 * M_PI);
        else if (shape == 1) cairo_rectangle(cr, sx + 3, y + 1, 8, 6);
        else {
            cairo_move_to(cr, sx + 7, y);
            cairo_line_to(cr, sx + 11, y + 8);
            cairo_line_to(cr, sx + 3, y + 8);
            cairo_close_path(cr);
        }
        set(cr, mark, 0.85);
        cairo_fill(cr);
    }
}

static void paint_door(Painter &p, const House &h) {
    cairo_t *cr = p.cr;
    double dx = h.x + 3, dw = 14;
    if (h.kit->ground == GROUND_SHOPS) return;
    cairo_arc(cr, dx + dw / 2, 530, dw / 2 + 2, M_PI, 2 * M_PI);
    cairo_rectangle(cr, dx - 2, 530, dw + 4, 40);
    fill_outline(cr, h.trim, 1.4);
    cairo_arc(cr, dx + dw / 2, 530, dw / 2 - 0.5, M_PI, 2 * M_PI);
    cairo_close_path(cr);
    set(cr, hex(0x2c2c44));
    cairo_fill(cr);
    cairo_rectangle(cr, dx, 531, dw, 39);
    fill_outline(cr, tame(h.paint), 1.4);
    cairo_rectangle(cr, dx + 2.5, 535, dw - 5, 12);
    cairo_rectangle(cr, dx + 2.5, 551, dw - 5, 15);
    set(cr, scale(h.paint, 0.8), 0.8);
    cairo_fill(cr);
    cairo_arc(cr, dx + dw - 3, 551, 1.3, 0, 2 * M_PI);
    set(cr, p.lit(hex(0xd8c070)));
    cairo_fill(cr);
}

// ---- roof edges: all below roof_y ----

static void paint_top(Painter &p, const House &h) {
    cairo_t *cr = p.cr;
    double x = h.x, w = h.w, top = h.top;
    switch (h.kit->top) {
    case TOP_PARAPET: {
        Rgb band = scale(h.wall, 0.95);
        cairo_rectangle(cr, x - 2, top, w + 4, 13);
        fill_outline(cr, band, 1.6);
        for (double px = x + 8; px + 20 < x + w; px += 28) {
            cairo_rectangle(cr, px, top + 5, 20, 5);
            set(cr, scale(band, 0.88));
            cairo_fill_preserve(cr);
            set(cr, OUTLINE, 0.35);
            cairo_set_line_width(cr, 1.0);
            cairo_stroke(cr);
        }
        rounded_rect(cr, x - 4, top, w + 8, 4, 1.5);
        fill_outline(cr, h.trim, 1.4);
        fill_rect(cr, x, top + 13, w, 4, OUTLINE, 0.15);
        break;
    }
    case TOP_EAVES: {
        fill_rect(cr, x, top + 8, w, 6, OUTLINE, 0.22);
        for (double bx = x + 8; bx < x + w - 4; bx += 28) {
            cairo_move_to(cr, bx - 3, top + 8);
            cairo_line_to(cr, bx + 3, top + 8);
            cairo_line_to(cr, bx, top + 15);
            cairo_close_path(cr);
            fill_outline(cr, h.trim, 1.0);
        }
        rounded_rect(cr, x - 6, top, w + 12, 8, 2);
        fill_outline(cr, h.roof, 1.6);
        fill_rect(cr, x - 4, top + 5, w + 8, 2, h.trim);
        break;
    }
    case TOP_TILES: {
        Rgb tile = h.roof;
        fill_rect(cr, x, top + 12, w, 5, OUTLINE, 0.2);
        cairo_move_to(cr, x - 6, top);
        cairo_line_to(cr, x + w + 6, top);
        cairo_line_to(cr, x + w + 6, top + 9);
        for (double tx = x + w + 6; tx > x - 6; tx -= 8) cairo_arc(cr, tx - 4, top + 9, 4, 0, M_PI);
        cairo_close_path(cr);
        fill_outline(cr, tile, 1.4);
        cairo_set_line_width(cr, 1.0);
        for (double tx = x - 2; tx < x + w + 6; tx += 8) {
            cairo_move_to(cr, tx + 0.5, top + 3);
            cairo_line_to(cr, tx + 0.5, top + 11);
        }
        set(cr, scale(tile, 0.7), 0.7);
        cairo_stroke(cr);
        cairo_rectangle(cr, x - 6, top, w + 12, 3);
        fill_outline(cr, scale(tile, 0.8), 1.2);
        break;
    }
    case TOP_TURF: {
        cairo_rectangle(cr, x - 3, top + 8, w + 6, 5);
        fill_outline(cr, p.lit(hex(0xcfc6b0)), 1.2);  // birch bark under the sods
        cairo_move_to(cr, x - 6, top);
        cairo_line_to(cr, x + w + 6, top);
        cairo_line_to(cr, x + w + 6, top + 8);
        for (double gx = x + w + 6; gx > x - 6; gx -= 5) {
            cairo_line_to(cr, gx - 2.5, top + 12);
            cairo_line_to(cr, gx - 5, top + 8);
        }
        cairo_close_path(cr);
        fill_outline(cr, h.roof, 1.4);
        fill_rect(cr, x - 5, top + 1, w + 10, 2.5, scale(h.roof, 1.25), 0.8);
        break;
    }
    case TOP_STRUTS: {
        for (int c = 0; c <= h.columns; c++) {
            double sx = c < h.columns ? wx_of(h, c) - 28 : wx_of(h, c - 1) + 28;
            cairo_move_to(cr, sx - 5, top + 9);
            cairo_line_to(cr, sx + 1, top + 9);
            cairo_line_to(cr, sx + 3, top + 26);
            cairo_line_to(cr, sx - 1, top + 26);
            cairo_close_path(cr);
            fill_outline(cr, h.accent, 1.2);
        }
        rounded_rect(cr, x - 6, top + 3, w + 12, 7, 1.5);
        fill_outline(cr, h.accent, 1.6);
        rounded_rect(cr, x - 6, top, w + 12, 4, 1.5);
        fill_outline(cr, h.roof, 1.2);
        break;
    }
    case TOP_STEEL: {
        fill_rect(cr, x, top + 4, w, 9, mix(h.wall, hex(0xffffff), 0.35));
        cairo_rectangle(cr, x - 2, top, w + 4, 4);
        fill_outline(cr, h.trim, 1.4);
        break;
    }
    default: {  // cornice
        Rgb cornice = at_least(mix(h.trim, h.wall, 0.4), 0.5);
        fill_rect(cr, x, top + 11, w, 6, OUTLINE, 0.18);
        rounded_rect(cr, x - 4, top, w + 8, 11, 2);
        fill_outline(cr, cornice, 2.0);
        cairo_move_to(cr, x - 1, top + 2.5);
        cairo_line_to(cr, x + w + 1, top + 2.5);
        set(cr, scale(cornice, 1.25), 0.8);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        cairo_move_to(cr, x - 2, top + 7.5);
        cairo_line_to(cr, x + w + 2, top + 7.5);
        set(cr, scale(cornice, 0.8), 0.7);
        cairo_set_line_width(cr, 1.0);
        cairo_stroke(cr);
        if (h.kit->flags & KIT_DENTILS) {
            for (double dx = x + 3; dx + 4 < x + w; dx += 8) cairo_rectangle(cr, dx, top + 11, 4, 4);
            set(cr, scale(cornice, 0.9));
            cairo_fill(cr);
        }
        break;
    }
    }
}

void paint_house(Painter &p, const HouseDef &def, int index, int city) {
    cairo_t *cr = p.cr;
    House h;
    h.kit = &HOUSE_KITS[city];
    h.x = def.x;
    h.w = house_width(def);
    h.right = h.x + h.w;
    h.top = roof_y(def);
    h.columns = def.columns;
    h.floors = def.floors;
    h.index = index;
    int turn = (index + city) % 4;
    // the dark openings must stand out of every wall, lit or not
    h.wall = at_least(tame(p.lit(hex(h.kit->walls.c[turn]))), 0.44);
    h.trim = at_least(p.lit(hex(h.kit->trim)), 0.68);
    h.accent = p.lit(hex(h.kit->accent));
    h.paint = tame(p.lit(hex(h.kit->paints.c[turn])));
    h.roof = p.lit(hex(h.kit->roof));
    // where the paints are the signs' colours the shops are quieter
    h.shop = at_least(h.kit->flags & KIT_SIGNS ? mix(h.paint, p.lit(hex(0x6a6e74)), 0.65) : tame(h.paint), 0.42);
    const HouseKit &k = *h.kit;

    paint_wall(p, h);
    if (k.flags & KIT_COURSES)
        for (int f = 1; f < h.floors; f++) {
            fill_rect(cr, h.x, floor_base_y(f) - 4, h.w, 4, scale(h.wall, 0.85));
        }
    paint_ground(p, h);
    if (k.flags & KIT_QUOINS)
        for (double y = h.top + 12, n = 0; y < 568; y += 11, n++) {
            double qw = (int)n % 2 ? 8 : 13, bottom = y + 10 > 570 ? 570 : y + 10;
            cairo_rectangle(cr, h.x, y, qw, bottom - y);
            cairo_rectangle(cr, h.right - qw, y, qw, bottom - y);
            set(cr, at_least(mix(h.wall, h.trim, 0.55), 0.5));
            cairo_fill_preserve(cr);
            set(cr, OUTLINE, 0.4);
            cairo_set_line_width(cr, 1.0);
            cairo_stroke(cr);
        }
    if (k.flags & KIT_CORNER_BOARDS) {
        cairo_rectangle(cr, h.x, h.top, 6, 580 - h.top);
        cairo_rectangle(cr, h.right - 6, h.top, 6, 580 - h.top);
        fill_outline(cr, h.trim, 1.0);
    }
    // shade on the side away from the light
    fill_rect(cr, h.right - 6, h.top + 10, 6, 560 - h.top, OUTLINE, 0.12);

    bool shop_floor = k.ground == GROUND_SHOPS || k.ground == GROUND_ARCADE;
    for (int f = 0; f < h.floors; f++)
        for (int c = 0; c < h.columns; c++) {
            double wx = wx_of(h, c), wy = window_y(f);
            bool shop = f == 0 && shop_floor;
            if ((!shop && !balcony_at(h, c, f + 1)) || k.frame == FRAME_CARVED) paint_lintel(cr, h, wx, wy, f);
            if ((k.flags & KIT_SHUTTERS) && !(f == 0 && k.ground != GROUND_PLAIN && k.ground != GROUND_RUSTIC))
                paint_shutters(cr, h, wx, wy);
            paint_opening(p, h, wx, wy, shop && k.ground == GROUND_SHOPS, balcony_at(h, c, f));
        }
    if (k.ground == GROUND_AWNINGS) paint_awnings(p, h);
    if (k.ground == GROUND_VERANDA) paint_veranda(p, h);
    paint_balconies(p, h);
    if (k.flags & KIT_AC) paint_ac(p, h);
    if (k.flags & KIT_SIGNS) paint_signs(p, h);
    if (k.flags & KIT_DOORS) paint_door(p, h);

    // plinth; the Inca stones go down to the street themselves
    if (k.ground != GROUND_INCA) {
        fill_rect(cr, h.x, 570, h.w, 10, scale(h.wall, 0.7));
    }
    paint_top(p, h);
    if (k.wall != WALL_GLASS && !(k.flags & (KIT_SIGNS | KIT_QUOINS | KIT_CORNER_BOARDS))) {
        cairo_rectangle(cr, h.right - 9, h.top + 13, 4, 557 - h.top);
        set(cr, scale(h.wall, 0.72));
        cairo_fill_preserve(cr);
        outline(cr, 1.0);
    }
    if (p.style->flags & CITY_SNOW) {
        rounded_rect(cr, h.x - 5, h.top - 4, h.w + 10, 7, 3.5);
        set(cr, mul(hex(0xfbfdff), p.light));
        cairo_fill_preserve(cr);
        outline(cr, 1.4);
    }
    cairo_rectangle(cr, h.x, h.top + 11, h.w, 569 - h.top);
    outline(cr, 2.5);
}
