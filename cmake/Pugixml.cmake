# pugixml, the XML parser under the SVG reader. Debian builds it for the build
# machine only, so the cross and WebAssembly builds compile its one source file
# from Debian's source package (scripts/debian-source.sh unpacks it into
# build/sources/pugixml) into a static library with their own compiler; the
# native builds can take it from there too (PELVARO_PUGIXML_FROM_SOURCE).
# pelvaro_pugixml() defines pugixml::pugixml either way.
if(CMAKE_CROSSCOMPILING)
  set(pelvaro_pugixml_source_default ON)
else()
  set(pelvaro_pugixml_source_default OFF)
endif()
option(PELVARO_PUGIXML_FROM_SOURCE "Compile pugixml from Debian's source package"
       ${pelvaro_pugixml_source_default})
set(PELVARO_PUGIXML_SOURCE_DIR ${PROJECT_SOURCE_DIR}/build/sources/pugixml CACHE PATH
    "Debian's pugixml source package, unpacked (scripts/debian-source.sh pugixml)")

function(pelvaro_pugixml)
  if(TARGET pugixml::pugixml)
    return()
  endif()
  if(NOT PELVARO_PUGIXML_FROM_SOURCE)
    find_package(pugixml REQUIRED)
    return()
  endif()
  set(source ${PELVARO_PUGIXML_SOURCE_DIR}/src/pugixml.cpp)
  if(NOT EXISTS ${source})
    message(FATAL_ERROR "${source} is missing: the SVG reader compiles pugixml from Debian's "
                        "source package; unpack it with `scripts/debian-source.sh pugixml` "
                        "(scripts/bootstrap.sh does it for every target that needs it)")
  endif()
  add_library(pelvaro_pugixml STATIC ${source})
  target_include_directories(pelvaro_pugixml SYSTEM PUBLIC ${PELVARO_PUGIXML_SOURCE_DIR}/src)
  set_target_properties(pelvaro_pugixml PROPERTIES POSITION_INDEPENDENT_CODE ON)
  add_library(pugixml::pugixml ALIAS pelvaro_pugixml)
endfunction()
