# Layer targets. Each layer sees its own headers and those of the layers it may use, nothing else:
# its include root holds only its own folder, and it links only the layers it names. The table of
# layers is in the top-level CMakeLists.txt.
#
#   courier_engine_layer(<name> [USES <layer>...])   engine/<name>, target engine_<name>,
#                                                    included as "engine/<name>/x.h"
#   courier_top_layer(<name> [USES <layer>...])      <name>/ and below, target courier_<name>,
#                                                    included from its own root ("Scripts/x.h")
#
# A layer with no sources yet is an interface target, so layers that may use it can name it already.
# A folder's own CMakeLists.txt, if any, adds outside libraries to the layer's target; it may not link
# other layers.

set_property(GLOBAL PROPERTY COURIER_LAYERS "")

# The target of a layer named in the table.
function(courier_layer_target out name)
  get_property(_kind GLOBAL PROPERTY COURIER_LAYER_KIND_${name})
  if("${_kind}" STREQUAL "")
    message(FATAL_ERROR "No layer named '${name}' above this one in the layer table")
  endif()
  get_property(_t GLOBAL PROPERTY COURIER_LAYER_TARGET_${name})
  set(${out} ${_t} PARENT_SCOPE)
endfunction()

# An include root in the build tree: <root>/<spelling> is a link to the source folder.
function(courier_stage_include out key spelling folder)
  set(_root ${PROJECT_BINARY_DIR}/include/${key})
  get_filename_component(_parent ${_root}/${spelling} DIRECTORY)
  file(MAKE_DIRECTORY ${_parent})
  if(NOT IS_SYMLINK ${_root}/${spelling})
    file(CREATE_LINK ${folder} ${_root}/${spelling} SYMBOLIC)
  endif()
  set(${out} ${_root} PARENT_SCOPE)
endfunction()

function(_courier_layer name kind target folder include_root recurse)
  cmake_parse_arguments(L "" "" "USES" ${ARGN})
  get_property(_known GLOBAL PROPERTY COURIER_LAYERS)
  if(name IN_LIST _known)
    message(FATAL_ERROR "Layer '${name}' is declared twice")
  endif()
  set(_deps "")
  set(_closure "")
  foreach(_u ${L_USES})
    courier_layer_target(_t ${_u})
    list(APPEND _deps ${_t})
    get_property(_c GLOBAL PROPERTY COURIER_LAYER_CLOSURE_${_u})
    list(APPEND _closure ${_u} ${_c})
  endforeach()
  list(REMOVE_DUPLICATES _closure)

  if(recurse)
    file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS ${folder}/*.cpp)
  else()
    file(GLOB _srcs CONFIGURE_DEPENDS ${folder}/*.cpp)
  endif()
  if(_srcs)
    add_library(${target} STATIC ${_srcs})
    courier_target_flags(${target})
    set(_scope PUBLIC)
  else()
    add_library(${target} INTERFACE)
    set(_scope INTERFACE)
  endif()
  if(EXISTS ${folder})
    target_include_directories(${target} ${_scope} ${include_root})
  endif()
  target_link_libraries(${target} ${_scope} ${_deps})

  set_property(GLOBAL APPEND PROPERTY COURIER_LAYERS ${name})
  set_property(GLOBAL PROPERTY COURIER_LAYER_KIND_${name} ${kind})
  set_property(GLOBAL PROPERTY COURIER_LAYER_TARGET_${name} ${target})
  set_property(GLOBAL PROPERTY COURIER_LAYER_CLOSURE_${name} ${_closure})
  set_property(GLOBAL PROPERTY COURIER_LAYER_FOLDER_${name} ${folder})

  if(EXISTS ${folder}/CMakeLists.txt)
    add_subdirectory(${folder})
    # Outside libraries only: a layer's links to other layers are the table's.
    get_target_property(_links ${target} INTERFACE_LINK_LIBRARIES)
    foreach(_l ${_links})
      get_property(_layers GLOBAL PROPERTY COURIER_LAYERS)
      foreach(_other ${_layers})
        get_property(_ot GLOBAL PROPERTY COURIER_LAYER_TARGET_${_other})
        if(_l STREQUAL _ot AND NOT _ot IN_LIST _deps)
          message(FATAL_ERROR "${folder}/CMakeLists.txt links layer '${_other}'; "
                              "layer links belong in the layer table")
        endif()
      endforeach()
    endforeach()
  endif()
endfunction()

function(courier_engine_layer name)
  set(_folder ${PROJECT_SOURCE_DIR}/engine/${name})
  courier_stage_include(_root ${name} engine/${name} ${_folder})
  _courier_layer(${name} engine engine_${name} ${_folder} ${_root} FALSE ${ARGN})
endfunction()

function(courier_top_layer name)
  set(_folder ${PROJECT_SOURCE_DIR}/${name})
  _courier_layer(${name} top courier_${name} ${_folder} ${_folder} TRUE ${ARGN})
endfunction()

# Every engine layer declared so far.
function(courier_engine_layers out)
  set(_r "")
  get_property(_layers GLOBAL PROPERTY COURIER_LAYERS)
  foreach(_l ${_layers})
    get_property(_k GLOBAL PROPERTY COURIER_LAYER_KIND_${_l})
    if(_k STREQUAL "engine")
      list(APPEND _r ${_l})
    endif()
  endforeach()
  set(${out} ${_r} PARENT_SCOPE)
endfunction()

# The old way of making a layer's target; the table makes them now.
function(courier_library name)
  message(FATAL_ERROR "courier_library(${name}): layer targets come from the layer table in the top-level "
                      "CMakeLists.txt; a folder's CMakeLists.txt only adds outside libraries")
endfunction()
