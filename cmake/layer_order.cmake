# kelvra_layer_order_problems(<out> <layers>)
# <layers> is "folder:dep,dep|..." in the order the folders are declared.
# Sets <out> to one message for each dependency that names a folder
# declared after the one that uses it, or not declared at all: such an
# entry would link upward and still configure, since CMake resolves
# targets only when it generates.
function(kelvra_layer_order_problems out layers)
  string(REPLACE "|" ";" layers "${layers}")
  set(declared)
  set(problems)
  foreach(layer ${layers})
    string(REPLACE ":" ";" parts "${layer}")
    list(GET parts 0 folder)
    list(LENGTH parts count)
    if(count GREATER 1)
      list(GET parts 1 deps)
      string(REPLACE "," ";" deps "${deps}")
      foreach(dep ${deps})
        if(NOT dep IN_LIST declared)
          list(APPEND problems "${folder}/ depends on ${dep}/, which is not declared before it")
        endif()
      endforeach()
    endif()
    list(APPEND declared ${folder})
  endforeach()
  set(${out} "${problems}" PARENT_SCOPE)
endfunction()
