# Finishes the page folder once everything is in it:
#   build.json           the build's content hash and every file's size (the
#                        loading bar knows the whole first download before it starts)
#   lang/manifest_*.json the web app manifest in each language
#   sw.js                the service worker with the hash and the files it keeps first
#   *.gz, *.br           precompressed copies of the files that compress (brotli when installed)
#   cmake -DPAGE=DIR -DSW=web/sw.js -DICONS=DIR -P stamp.cmake
foreach(v PAGE SW ICONS)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "stamp.cmake: ${v} is not set")
  endif()
endforeach()

# the desktop's icons
set(ICON_SIZES 48 64 128 256 512)
file(MAKE_DIRECTORY ${PAGE}/icons)
foreach(size ${ICON_SIZES})
  file(COPY_FILE ${ICONS}/${size}x${size}/apps/dk.pjokflyv.Pjokflyv.png ${PAGE}/icons/pjokflyv-${size}.png
    ONLY_IF_DIFFERENT)
endforeach()

function(json_text value out)
  string(REPLACE "\\" "\\\\" value "${value}")
  string(REPLACE "\"" "\\\"" value "${value}")
  set(${out} "\"${value}\"" PARENT_SCOPE)
endfunction()

# a manifest per language: the game's name and description from its language file
file(GLOB WORDS RELATIVE ${PAGE} ${PAGE}/lang/words_*.json)
set(icons "")
foreach(size ${ICON_SIZES})
  if(icons)
    string(APPEND icons ",")
  endif()
  string(APPEND icons "\n  {\"src\": \"../icons/pjokflyv-${size}.png\", \"sizes\": \"${size}x${size}\", \"type\": \"image/png\"}")
endforeach()
foreach(w ${WORDS})
  file(READ ${PAGE}/${w} json)
  string(JSON code GET "${json}" code)
  string(JSON dir GET "${json}" dir)
  string(JSON title GET "${json}" title)
  string(JSON intro GET "${json}" help_intro)
  json_text("${title}" title)
  json_text("${intro}" intro)
  string(REPLACE "_" "-" lang "${code}")
  file(CONFIGURE OUTPUT ${PAGE}/lang/manifest_${code}.json CONTENT "{
 \"name\": ${title}, \"short_name\": ${title}, \"description\": ${intro},
 \"lang\": \"${lang}\", \"dir\": \"${dir}\", \"id\": \"../\", \"start_url\": \"../\", \"scope\": \"../\",
 \"display\": \"fullscreen\", \"orientation\": \"landscape\",
 \"background_color\": \"#080c1c\", \"theme_color\": \"#080c1c\",
 \"icons\": [${icons}]
}
" @ONLY)
endforeach()

# the hash of every file the page may fetch, names and contents
file(GLOB_RECURSE FILES RELATIVE ${PAGE} ${PAGE}/*)
list(FILTER FILES EXCLUDE REGEX "(\\.gz|\\.br)$|^build\\.json$|^sw\\.js$")
list(SORT FILES)
set(sums "")
set(sizes "")
foreach(f ${FILES})
  file(SHA256 ${PAGE}/${f} sum)
  file(SIZE ${PAGE}/${f} n)
  string(APPEND sums "${f} ${sum}\n")
  if(sizes)
    string(APPEND sizes ",")
  endif()
  string(APPEND sizes "\n  \"${f}\": ${n}")
endforeach()
string(SHA256 hash "${sums}")
string(SUBSTRING ${hash} 0 16 hash)
file(CONFIGURE OUTPUT ${PAGE}/build.json CONTENT "{\"hash\": \"${hash}\", \"sizes\": {${sizes}\n}}\n" @ONLY)

# kept first: the page, the program, every language's words and manifest, the icons
set(first "'./', 'page.js', 'scores.js', 'build.json', 'pjokflyv.js?v=${hash}', 'pjokflyv.wasm?v=${hash}'")
foreach(f ${FILES})
  if(f MATCHES "^lang/(words|manifest)_.*\\.json$" OR f MATCHES "^icons/")
    string(APPEND first ",\n  '${f}?v=${hash}'")
  endif()
endforeach()
set(PJOK_BUILD_HASH ${hash})
set(PJOK_SW_FILES "${first}")
configure_file(${SW} ${PAGE}/sw.js @ONLY)

# precompressed copies, made again only when their file changed
find_program(BROTLI brotli)
file(GLOB_RECURSE SOURCES ${PAGE}/*.js ${PAGE}/*.wasm ${PAGE}/*.json ${PAGE}/*.html)
foreach(f ${SOURCES})
  if(NOT EXISTS ${f}.gz OR ${f} IS_NEWER_THAN ${f}.gz)
    execute_process(COMMAND gzip -9 -n -k -f ${f} RESULT_VARIABLE rc)
    if(rc)
      message(FATAL_ERROR "gzip ${f}: ${rc}")
    endif()
    # gzip gives the copy its file's time, which would count as changed next time
    file(TOUCH ${f}.gz)
  endif()
  if(BROTLI AND (NOT EXISTS ${f}.br OR ${f} IS_NEWER_THAN ${f}.br))
    execute_process(COMMAND ${BROTLI} -q 11 -k -f ${f} RESULT_VARIABLE rc)
    if(rc)
      message(FATAL_ERROR "brotli ${f}: ${rc}")
    endif()
    file(TOUCH ${f}.br)
  endif()
endforeach()
message(STATUS "page ${hash}: ${PAGE}")
