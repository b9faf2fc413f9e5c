# The fifty cities as the bake numbers their pictures (city_00.jpg to
# city_49.jpg): one list for the desktop build and the web build.
set(PJOK_CITY_NUMBERS)
foreach(n RANGE 0 49)
  if(n LESS 10)
    set(n 0${n})
  endif()
  list(APPEND PJOK_CITY_NUMBERS ${n})
endforeach()

# out: the fifty pictures in dir, in city order
function(pjok_city_pictures out dir)
  list(TRANSFORM PJOK_CITY_NUMBERS PREPEND ${dir}/city_ OUTPUT_VARIABLE pictures)
  list(TRANSFORM pictures APPEND .jpg)
  set(${out} ${pictures} PARENT_SCOPE)
endfunction()
