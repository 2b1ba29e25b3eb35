# cmake -DTREE=<folder> -DPREFIX=<include prefix> -DLAYERS=<folder:dep,dep|...>
#       [-DOTHERS=<folder;...>] [-DMARK=<file>] [-DROOT_ONLY=<folder;...>]
#       [-DNAMESPACE=<ns>] [-DNEVER=<folder:other,other|...>]
#       -P check_layers.cmake
# The folders of TREE are layers, declared bottom-up in LAYERS, each naming
# the layers it may use. Fails when
# - a layer names one declared after it;
# - a folder of TREE with code (with MARK, only one that also holds that
#   file) is not declared (OTHERS, and tests, bench and fuzz, are not layers);
# - a layer's file (tests, fuzz targets and benchmarks aside) includes
#   "PREFIX<other>/..." or <PREFIX<other>/...> where <other> is a layer it
#   does not name, or a file at TREE's root (the programs' own files, which
#   sit above every layer);
# - a layer's file includes "<folder>/..." of a ROOT_ONLY folder, which only
#   the files at TREE's root may use;
# - a layer's file includes a path with "..": the check follows folders by
#   name, so a relative path would walk past it;
# - a layer's file includes a header of a tests/ folder, its own folder's
#   too: the tests' support is built with the tests only;
# - a layer's file includes "<other>/..." where a NEVER rule of its folder
#   (or of "*", every layer) names <other>, a layer or not: the rules of
#   kelvra_refuse_layer_reaches (layer_order.cmake), held over includes;
# - with NAMESPACE, a layer's file opens a namespace other than
#   NAMESPACE::<layer> (or one inside it), indented or with its brace on the
#   next line; a namespace named from inside another (detail) is taken for a
#   nested one.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/layer_order.cmake)
set(failures 0)
macro(layer_failure text)
  message(SEND_ERROR "${text}")
  math(EXPR failures "${failures} + 1")
endmacro()

kelvra_layer_order_problems(order_problems "${LAYERS}")
foreach(problem ${order_problems})
  layer_failure("${PREFIX}${problem}")
endforeach()

string(REPLACE "|" ";" LAYERS "${LAYERS}")
set(declared)
foreach(layer ${LAYERS})
  string(REPLACE ":" ";" parts "${layer}")
  list(GET parts 0 folder)
  list(APPEND declared ${folder})
endforeach()

string(REGEX REPLACE "::.*" "" namespace_root "${NAMESPACE}")

string(REPLACE "|" ";" NEVER "${NEVER}")
foreach(rule ${NEVER})
  string(REPLACE ":" ";" parts "${rule}")
  list(GET parts 0 folder)
  list(GET parts 1 others)
  string(REPLACE "," ";" others "${others}")
  if(folder STREQUAL "*")
    set(never_everywhere ${never_everywhere} ${others})
  else()
    set(never_${folder} ${never_${folder}} ${others})
  endif()
endforeach()

file(GLOB children LIST_DIRECTORIES true RELATIVE ${TREE} ${TREE}/*)
set(root_files)
foreach(child ${children})
  if(IS_DIRECTORY ${TREE}/${child})
    if(NOT child MATCHES "^(tests|bench|fuzz)$" AND NOT child IN_LIST OTHERS AND NOT child IN_LIST declared)
      # The mark first: build folders in the tree hold many files.
      set(has_code "")
      if(NOT MARK OR EXISTS ${TREE}/${child}/${MARK})
        file(GLOB_RECURSE has_code ${TREE}/${child}/*.h ${TREE}/${child}/*.cpp)
      endif()
      if(has_code)
        layer_failure("${PREFIX}${child}/ is not a declared layer")
      endif()
    endif()
  elseif(child MATCHES "\\.h$")
    list(APPEND root_files ${child})
  endif()
endforeach()

foreach(layer ${LAYERS})
  string(REPLACE ":" ";" parts "${layer}")
  list(GET parts 0 folder)
  set(allowed ${folder})
  list(LENGTH parts count)
  if(count GREATER 1)
    list(GET parts 1 deps)
    string(REPLACE "," ";" deps "${deps}")
    list(APPEND allowed ${deps})
  endif()
  file(GLOB_RECURSE files RELATIVE ${TREE} ${TREE}/${folder}/*.h ${TREE}/${folder}/*.cpp)
  list(FILTER files EXCLUDE REGEX "(^|/)(tests|bench|fuzz)/")
  foreach(file ${files})
    file(STRINGS ${TREE}/${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
    foreach(line ${includes})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]*)[\">].*" "\\1" path "${line}")
      if(path MATCHES "(^|/)\\.\\.(/|$)")
        layer_failure("${PREFIX}${file} includes \"${path}\", a path with ..; name the folder from the checkout's root")
        continue()
      endif()
      if(path MATCHES "(^|/)tests/")
        layer_failure("${PREFIX}${file} includes ${path}, a tests/ header, which product code must never use")
        continue()
      endif()
      string(REGEX REPLACE "/.*" "" included_folder "${path}")
      if(path MATCHES "/" AND (included_folder IN_LIST never_everywhere OR included_folder IN_LIST never_${folder}))
        layer_failure("${PREFIX}${file} includes ${included_folder}/, which ${PREFIX}${folder}/ must never use")
        continue()
      endif()
      if(PREFIX AND NOT path MATCHES "^${PREFIX}")
        if(path MATCHES "^([^/]+)/" AND CMAKE_MATCH_1 IN_LIST ROOT_ONLY)
          layer_failure("${PREFIX}${file} includes ${CMAKE_MATCH_1}/, which only the files at ${PREFIX}'s root may use")
        endif()
        continue()
      endif()
      string(LENGTH "${PREFIX}" prefix_length)
      string(SUBSTRING "${path}" ${prefix_length} -1 inside)
      if(inside MATCHES "^([^/]+)/")
        set(target ${CMAKE_MATCH_1})
        if(target IN_LIST declared AND NOT target IN_LIST allowed)
          layer_failure("${PREFIX}${file} includes ${PREFIX}${target}/, above or beside ${PREFIX}${folder}/")
        endif()
      elseif(inside IN_LIST root_files)
        layer_failure("${PREFIX}${file} includes ${PREFIX}${inside}, a file of the programs above every layer")
      endif()
    endforeach()
    if(NAMESPACE)
      file(STRINGS ${TREE}/${file} namespaces REGEX "^[ \t]*namespace[ \t]+[a-z_:]+[ \t]*({|$)")
      foreach(line ${namespaces})
        string(REGEX REPLACE "^[ \t]*namespace[ \t]+([a-z_:]+).*" "\\1" name "${line}")
        if(NOT name STREQUAL namespace_root AND NOT name MATCHES "^${namespace_root}::")
          continue()
        endif()
        if(NOT name STREQUAL "${NAMESPACE}::${folder}" AND NOT name MATCHES "^${NAMESPACE}::${folder}::")
          layer_failure("${PREFIX}${file} opens namespace ${name}, not ${NAMESPACE}::${folder}")
        endif()
      endforeach()
    endif()
  endforeach()
endforeach()
if(failures EQUAL 0)
  list(LENGTH declared count)
  message(STATUS "${count} layers in ${TREE}, every include points down")
endif()
