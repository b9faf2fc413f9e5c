# Writes the wasm assembly that embeds the baked images (the desktop's bake
# writes the same for the host, whose assembler takes expressions this one
# cannot). Sizes are written out, since the wasm assembler cannot yet
# subtract two labels here.
#   cmake -DASSETS=DIR -DCODES=da,sv,... -P embed.cmake inside|fetched OUT.S
# inside: every image in the program (node). fetched: the fixed images in the
# program but the two glyph fonts, and for those and each city and language
# picture zeroed room of its size, which the page fills when the game first
# needs it (web/page.cpp).
math(EXPR last "${CMAKE_ARGC} - 1")
math(EXPR before "${CMAKE_ARGC} - 2")
set(out "${CMAKE_ARGV${last}}")
string(REPLACE "," ";" CODES "${CODES}")
set(mode "${CMAKE_ARGV${before}}")

include(${CMAKE_CURRENT_LIST_DIR}/../tools/cities.cmake)

set(text "/* Generated from the baked images; do not edit. */\n")
function(length_word sym n)
  set(t "    .p2align 2\n    .globl ${sym}_LENGTH\n    .type ${sym}_LENGTH,@object\n")
  string(APPEND t "${sym}_LENGTH:\n    .int32 ${n}\n    .size ${sym}_LENGTH, 4\n")
  set(word "${t}" PARENT_SCOPE)
endfunction()
# the start of a global object in its own section
function(object_start section sym align)
  set(head "    .section ${section},\"\",@\n    .globl ${sym}\n    .type ${sym},@object\n    .p2align ${align}\n${sym}:\n" PARENT_SCOPE)
endfunction()
# how: embed, an array of the file's bytes, or room, zeroed room of its size;
# on a 16-byte boundary, with (with_length) its 32-bit length right after it
# (for room in a section of its own)
function(image how file sym with_length)
  file(SIZE ${file} n)
  if(how STREQUAL "embed")
    object_start(.rodata.${sym} ${sym} 4)
    string(APPEND head "    .incbin \"${file}\"\n")
  else()
    object_start(.bss.${sym} ${sym} 4)
    string(APPEND head "    .skip ${n}\n")
  endif()
  string(APPEND head "    .size ${sym}, ${n}\n")
  if(with_length)
    length_word(${sym} ${n})
    if(how STREQUAL "room")
      string(APPEND head "    .section .rodata.${sym}_LENGTH,\"\",@\n")
    endif()
    string(APPEND head "${word}")
  endif()
  set(text "${text}${head}\n" PARENT_SCOPE)
endfunction()
function(word sym value)
  object_start(.rodata.${sym} ${sym} 2)
  set(text "${text}${head}    .int32 ${value}\n    .size ${sym}, 4\n\n" PARENT_SCOPE)
endfunction()

if(mode STREQUAL "inside")
  set(put embed)
  word(PAGE_IMAGES_FETCHED 0)
else()
  set(put room)
  word(PAGE_IMAGES_FETCHED 1)
endif()

image(embed ${ASSETS}/sprite_atlas.png SPRITE_ATLAS_PNG 1)
image(embed ${ASSETS}/title_art.png TITLE_ART_PNG 1)
image(embed ${ASSETS}/art.png ART_PNG 1)
image(${put} ${ASSETS}/glyphs_small.png SMALL_GLYPHS_PNG 1)
image(${put} ${ASSETS}/glyphs_large.png LARGE_GLYPHS_PNG 1)
set(bytes "")
set(lengths "")
foreach(c ${PJOK_CITY_NUMBERS})
  image(${put} ${ASSETS}/city_${c}.jpg CITY_${c}_JPG 1)
  string(APPEND bytes "    .int32 CITY_${c}_JPG\n")
  string(APPEND lengths "    .int32 CITY_${c}_JPG_LENGTH\n")
endforeach()
foreach(table BYTES LENGTHS)
  string(TOLOWER ${table} lower)
  string(APPEND text "    .section .rodata.CITY_IMAGE_${table},\"\",@\n    .globl CITY_IMAGE_${table}\n")
  string(APPEND text "    .type CITY_IMAGE_${table},@object\n    .p2align 2\nCITY_IMAGE_${table}:\n")
  string(APPEND text "${${lower}}    .size CITY_IMAGE_${table}, 200\n\n")
endforeach()

foreach(code ${CODES})
  string(TOUPPER ${code} upper)
  foreach(kind ATLAS LOGO)
    string(TOLOWER ${kind} lower)
    image(${put} ${ASSETS}/lang/${lower}_${code}.png LANG_${upper}_${kind}_PNG 0)
  endforeach()
endforeach()

file(WRITE ${out}.new "${text}")
file(RENAME ${out}.new ${out})
