# Embedding of a web build as a generated asset table.
#
#   belvaren_asset_table(<target> <dist_dir> [FUNCTION <name>])
#
# adds the STATIC library <target> whose one source defines
# `const belvaren::AssetTable& belvaren::<name>()` (default: embedded_assets) over
# every file below <dist_dir>. The table is regenerated when a file there changes,
# appears or disappears.

if(NOT TARGET belvaren_assetgen)
  add_executable(belvaren_assetgen ${CMAKE_CURRENT_LIST_DIR}/assetgen.cpp)
  # Only the header's hash is shared with the lookup; the tool links no project code.
  target_include_directories(belvaren_assetgen PRIVATE ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(belvaren_assetgen PRIVATE PkgConfig::BROTLI PkgConfig::OPENSSL Threads::Threads)
endif()

function(belvaren_asset_table target dist_dir)
  cmake_parse_arguments(PARSE_ARGV 2 ARG "" "FUNCTION" "")
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "belvaren_asset_table(${target}): unexpected arguments ${ARG_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT ARG_FUNCTION)
    set(ARG_FUNCTION embedded_assets)
  endif()
  get_filename_component(dist_dir "${dist_dir}" ABSOLUTE)
  if(NOT IS_DIRECTORY "${dist_dir}")
    message(FATAL_ERROR
      "The web build ${dist_dir} does not exist: run `npm ci && npm run build` "
      "at the repository root first, then configure again.")
  endif()

  file(GLOB_RECURSE asset_files CONFIGURE_DEPENDS LIST_DIRECTORIES false "${dist_dir}/*")
  list(SORT asset_files)
  # A removed file changes no remaining input's time stamp: the list itself is an
  # input, rewritten only when it changes.
  set(file_list ${CMAKE_CURRENT_BINARY_DIR}/${target}_files.txt)
  string(REPLACE ";" "\n" file_list_text "${asset_files}")
  set(previous_list "")
  if(EXISTS ${file_list})
    file(READ ${file_list} previous_list)
  endif()
  if(NOT previous_list STREQUAL file_list_text)
    file(WRITE ${file_list} "${file_list_text}")
  endif()
  set(generated ${CMAKE_CURRENT_BINARY_DIR}/${target}_table.cpp)
  add_custom_command(
    OUTPUT ${generated}
    COMMAND belvaren_assetgen --function ${ARG_FUNCTION} ${dist_dir} ${generated}
    DEPENDS belvaren_assetgen ${file_list} ${asset_files}
    COMMENT "Embedding ${dist_dir} as ${target}"
    VERBATIM)
  add_library(${target} STATIC ${generated})
  target_link_libraries(${target} PUBLIC belvaren_core)
endfunction()

# The fixture table of the native tests; the benchmarks link it too.
if(BELVAREN_BUILD_TESTS OR BELVAREN_BUILD_BENCH)
  belvaren_asset_table(belvaren_test_assets ${CMAKE_SOURCE_DIR}/tests/native/fixtures/assets FUNCTION test_assets)
endif()
