# cmake -DREGISTER=<window_members.def> -DWINDOW=<folder> [-DROOT_FILES=<file;...>]
#       -P check_register_reads.cmake
# Fails on a property of the register that no screen (the QML and
# JavaScript under WINDOW/qml) reads, unless its row is marked "// unshown",
# and on a callback that no screen fires, unless its row is marked
# "// unfired": a member the program writes and nothing shows, or a handler
# nothing calls, is either wiring somebody forgot or a decision the row must
# say. A marked row that a screen does read fails too, so a mark never
# hides what it claims.
#
# A read is win.<name> or root.<name> not followed by "=" (a write), or, in
# the root's own files (ROOT_FILES, relative to WINDOW/qml), the bare name
# anywhere but its own binding ("<name>:" opening a line) and a write. A
# screen's local property of the same name is not a read, nor, in the
# root's files, a function's parameter of the same name. Strings and
# comments are left out.
cmake_minimum_required(VERSION 3.25)
if(NOT DEFINED ROOT_FILES)
  set(ROOT_FILES MainRoot.qml RootBindings.qml)
endif()
set(root_paths)
foreach(file ${ROOT_FILES})
  list(APPEND root_paths ${WINDOW}/qml/${file})
endforeach()

# Code without its strings and comments; quotes inside a string are rare
# enough in the screens to be taken as its end.
function(code_of out text)
  string(REGEX REPLACE "\"[^\"\n]*\"" "\"\"" text "${text}")
  string(REGEX REPLACE "'[^'\n]*'" "''" text "${text}")
  string(REGEX REPLACE "/[*]([^*]|[*]+[^*/])*[*]+/" "" text "${text}")
  string(REGEX REPLACE "//[^\n]*" "" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The names a file's functions take as parameters (function f(a, b),
# (a, b) => and a =>): inside them the bare name is the parameter.
function(parameters_of out text)
  set(names)
  string(REGEX MATCHALL "function[ \t]*[A-Za-z0-9_]*[ \t]*[(][^)]*[)]" lists "${text}")
  string(REGEX MATCHALL "[(][^()]*[)][ \t]*=>" arrows "${text}")
  string(REGEX MATCHALL "[A-Za-z_][A-Za-z0-9_]*[ \t]*=>" bare "${text}")
  foreach(list ${lists} ${arrows} ${bare})
    string(REGEX REPLACE "^function[ \t]*[A-Za-z0-9_]*" "" list "${list}")
    string(REGEX MATCHALL "[A-Za-z_][A-Za-z0-9_]*" found "${list}")
    list(APPEND names ${found})
  endforeach()
  set(${out} "${names}" PARENT_SCOPE)
endfunction()

set(reads)
file(GLOB_RECURSE screens ${WINDOW}/qml/*.qml ${WINDOW}/qml/*.js)
foreach(file ${screens})
  file(READ ${file} text)
  code_of(text "${text}")
  set(tokens)
  set(parameters)
  if(file IN_LIST root_paths)
    parameters_of(parameters "${text}")
    # A line's own binding is not a read of what it binds.
    string(REGEX REPLACE "(^|\n)[ \t]*[A-Za-z_][A-Za-z0-9_]*[ \t]*:" "\\1" text "${text}")
    string(REGEX MATCHALL "[.]?[A-Za-z_][A-Za-z0-9_.]*[ \t]*=?=?" tokens "${text}")
  else()
    string(REGEX MATCHALL "(win|root)[.][A-Za-z_][A-Za-z0-9_]*[ \t]*=?=?" tokens "${text}")
  endif()
  foreach(token ${tokens})
    if(token MATCHES "[^=]=$" OR token MATCHES "^[.]")
      continue()
    endif()
    string(REGEX REPLACE "[ \t=]+$" "" chain "${token}")
    string(REGEX REPLACE "^(win|root)[.]" "" chain "${chain}")
    string(REGEX REPLACE "[.].*" "" name "${chain}")
    if(name IN_LIST parameters AND NOT token MATCHES "^(win|root)[.]")
      continue()
    endif()
    list(APPEND reads ${name})
  endforeach()
  list(REMOVE_DUPLICATES reads)
endforeach()

file(STRINGS ${REGISTER} rows ENCODING UTF-8 REGEX "^KELVRA_WINDOW_(PROPERTY|PRIVATE|CALLBACK)\\(")
set(unread 0)
foreach(row ${rows})
  string(REGEX REPLACE "^KELVRA_WINDOW_([A-Z]+)\\(([A-Za-z0-9_]+),.*" "\\1;\\2" kind_name "${row}")
  list(GET kind_name 0 kind)
  list(GET kind_name 1 name)
  if(kind STREQUAL "CALLBACK")
    set(mark "// unfired")
    set(used "fires")
    set(missing "no screen fires it; fire it from the screen that asks for it")
  else()
    set(mark "// unshown")
    set(used "reads")
    set(missing "no screen reads it; wire it to the screen that shows it")
  endif()
  string(FIND "${row}" "${mark}" marked)
  if(NOT marked EQUAL -1)
    if(name IN_LIST reads)
      message(SEND_ERROR "${name}: a screen ${used} it, yet its row is marked \"${mark}\"; drop the mark")
      math(EXPR unread "${unread} + 1")
    endif()
  elseif(NOT name IN_LIST reads)
    message(SEND_ERROR "${name}: ${missing}, or mark its row \"${mark}\"")
    math(EXPR unread "${unread} + 1")
  endif()
endforeach()
if(unread EQUAL 0)
  list(LENGTH rows count)
  message(STATUS "${count} members, each read by the window or marked unshown or unfired")
endif()
