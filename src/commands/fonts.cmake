# Report-card resources. Fonts stored in the program: each face file is
# assembled into read-only data (.incbin) and described in a generated table
# that the web typesetter serves under its private scheme. Templates: copied
# beside each executable that compiles report cards (its resources folder).
include_guard(GLOBAL)

# Copies templates/ beside `target` whenever a template file changes.
function(belvaren_ship_templates target)
  file(GLOB_RECURSE template_files CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/templates/*")
  set(stamp "${CMAKE_CURRENT_BINARY_DIR}/${target}-templates.stamp")
  add_custom_command(OUTPUT "${stamp}"
    COMMAND ${CMAKE_COMMAND} -E copy_directory "${CMAKE_SOURCE_DIR}/templates" "$<TARGET_FILE_DIR:${target}>/templates"
    COMMAND ${CMAKE_COMMAND} -E touch "${stamp}"
    DEPENDS ${template_files}
    COMMENT "Templates beside ${target}")
  add_custom_target(${target}_templates ALL DEPENDS "${stamp}")
  add_dependencies(${target} ${target}_templates)
endfunction()

set(BELVAREN_LIBERTINUS_DIR "${CMAKE_SOURCE_DIR}/node_modules/@fontsource/libertinus-serif/files"
    CACHE PATH "Libertinus Serif web fonts (npm @fontsource/libertinus-serif)")
set(BELVAREN_LMODERN_DIR "/usr/share/texmf/fonts/opentype/public" CACHE PATH "Latin Modern (Debian fonts-lmodern)")
set(BELVAREN_DEJAVU_DIR "/usr/share/fonts/truetype/dejavu" CACHE PATH "DejaVu (Debian fonts-dejavu-core)")

function(_belvaren_fonts_setup)
  if(TARGET belvaren_fonts)
    return()
  endif()
  # Unicode ranges of the two web-font subsets that cover French and the rest of Latin.
  set(latin "U+0000-00FF,U+0131,U+0152-0153,U+02BB-02BC,U+02C6,U+02DA,U+02DC,U+0304,U+0308,U+0329,U+2000-206F,U+20AC,U+2122,U+2191,U+2193,U+2212,U+2215,U+FEFF,U+FFFD")
  set(latin_ext "U+0100-02BA,U+02BD-02C5,U+02C7-02CC,U+02CE-02D7,U+02DD-02FF,U+0304,U+0308,U+0329,U+1D00-1DBF,U+1E00-1E9F,U+1EF2-1EFF,U+2020,U+20A0-20AB,U+20AD-20C0,U+2113,U+2C60-2C7F,U+A720-A7FF")

  # family | style name | weight | italic | file
  set(rows "")
  set(lib "${BELVAREN_LIBERTINUS_DIR}/libertinus-serif")
  foreach(face "Regular|400|0|400-normal" "Bold|700|0|700-normal" "Italic|400|1|400-italic"
               "Bold Italic|700|1|700-italic" "Semibold|600|0|600-normal" "Semibold Italic|600|1|600-italic")
    string(REPLACE "|" ";" f "${face}")
    list(GET f 0 style)
    list(GET f 1 weight)
    list(GET f 2 italic)
    list(GET f 3 suffix)
    list(APPEND rows "Libertinus Serif|${style}|${weight}|${italic}|${lib}-latin-${suffix}.woff2|latin")
    list(APPEND rows "Libertinus Serif|${style}|${weight}|${italic}|${lib}-latin-ext-${suffix}.woff2|latin_ext")
  endforeach()
  set(lm "${BELVAREN_LMODERN_DIR}")
  list(APPEND rows
    "Latin Modern Math|Regular|400|0|${lm}/lm-math/latinmodern-math.otf|"
    "Latin Modern Roman|Regular|400|0|${lm}/lm/lmroman10-regular.otf|"
    "Latin Modern Roman|Bold|700|0|${lm}/lm/lmroman10-bold.otf|"
    "Latin Modern Roman|Italic|400|1|${lm}/lm/lmroman10-italic.otf|"
    "Latin Modern Roman|Bold Italic|700|1|${lm}/lm/lmroman10-bolditalic.otf|"
    "DejaVu Sans Mono|Bold|700|0|${BELVAREN_DEJAVU_DIR}/DejaVuSansMono-Bold.ttf|"
    "DejaVu Sans Mono|Bold Oblique|700|1|${BELVAREN_DEJAVU_DIR}/DejaVuSansMono-BoldOblique.ttf|"
    "DejaVu Sans Mono|Oblique|400|1|${BELVAREN_DEJAVU_DIR}/DejaVuSansMono-Oblique.ttf|"
    "DejaVu Sans Mono|Book|400|0|${BELVAREN_DEJAVU_DIR}/DejaVuSansMono.ttf|")

  set(entries_size "")
  set(asm "")
  set(decls "")
  set(entries "")
  set(files "")
  set(missing "")
  set(i 0)
  foreach(row IN LISTS rows)
    string(REPLACE "|" ";" r "${row}")
    list(GET r 0 family)
    list(GET r 1 style)
    list(GET r 2 weight)
    list(GET r 3 italic)
    list(GET r 4 path)
    list(GET r 5 subset)
    if(NOT EXISTS "${path}")
      list(APPEND missing "${path}")
      continue()
    endif()
    get_filename_component(name "${path}" NAME)
    get_filename_component(ext "${path}" LAST_EXT)
    if(ext STREQUAL ".woff2")
      set(format "woff2")
      set(mime "font/woff2")
    elseif(ext STREQUAL ".otf")
      set(format "opentype")
      set(mime "font/otf")
    else()
      set(format "truetype")
      set(mime "font/ttf")
    endif()
    set(range "")
    if(subset)
      set(range "${${subset}}")
    endif()
    set(sym "belvaren_font_data_${i}")
    string(APPEND asm "asm(\".section .rodata\\n.balign 16\\n.globl ${sym}\\n.hidden ${sym}\\n${sym}:\\n.incbin \\\"${path}\\\"\\n.globl ${sym}_end\\n.hidden ${sym}_end\\n${sym}_end:\\n.previous\\n\");\n")
    string(APPEND decls "extern \"C\" const unsigned char ${sym}[];\nextern \"C\" const unsigned char ${sym}_end[];\n")
    string(APPEND entries "      {\"${family}\", \"${style}\", ${weight}, ${italic} != 0, \"${name}\", \"${format}\", \"${mime}\", \"${range}\", ${sym}, 0},\n")
    string(APPEND entries_size "    table[${i}].size = static_cast<std::size_t>(${sym}_end - ${sym});\n")
    list(APPEND files "${path}")
    math(EXPR i "${i} + 1")
  endforeach()
  # Templates name these faces only: a program without one would typeset with other fonts.
  if(missing)
    message(FATAL_ERROR "Report-card fonts not found: ${missing}\n"
      "Install the npm packages (@fontsource/libertinus-serif) and the Debian packages fonts-lmodern and "
      "fonts-dejavu-core, or point BELVAREN_LIBERTINUS_DIR, BELVAREN_LMODERN_DIR, BELVAREN_DEJAVU_DIR at them.")
  endif()

  set(out "${CMAKE_BINARY_DIR}/generated/bulletin_fonts.cpp")
  file(CONFIGURE OUTPUT "${out}" @ONLY CONTENT
"// Generated by src/commands/fonts.cmake: the report-card font table.
#include <cstddef>

#include \"framework/gtk/typesetter.hpp\"

@asm@
@decls@
extern \"C\" const belvaren::gtk::FontFile* belvaren_font_table(std::size_t* count) {
  static belvaren::gtk::FontFile table[] = {
@entries@      {nullptr, nullptr, 0, false, nullptr, nullptr, nullptr, nullptr, nullptr, 0}};
  static const bool sized = [] {
@entries_size@    return true;
  }();
  (void)sized;
  *count = @i@;
  return table;
}
")
  add_library(belvaren_fonts OBJECT "${out}")
  target_include_directories(belvaren_fonts PRIVATE "${CMAKE_SOURCE_DIR}/src")
  set_source_files_properties("${out}" PROPERTIES OBJECT_DEPENDS "${files}")
  # Object files on every consumer's link line: the table is always linked in.
  target_link_libraries(belvaren_gtk INTERFACE $<TARGET_OBJECTS:belvaren_fonts>)
endfunction()

# Deferred to the end of the top directory, so that every target exists
# wherever this file is included from.
cmake_language(DEFER DIRECTORY "${CMAKE_SOURCE_DIR}" CALL _belvaren_fonts_setup)
