# Every header of the project compiled alone: for each, a generated source
# that includes it and nothing else, built with what its folder's sources
# link. A header that leans on what its includers happened to include before
# it fails here. Built with the tests (so that the build compiles them in
# parallel), and checked up to date by the test includes.HeadersCompileAlone.
if(NOT TARGET goldmin_headers_alone)
  add_custom_target(goldmin_headers_alone ALL)
endif()

# goldmin_headers_alone(<name> DIRS <folder>... LIBS <library>... [INCLUDES <folder>...])
function(goldmin_headers_alone name)
  cmake_parse_arguments(H "" "" "DIRS;LIBS;INCLUDES" ${ARGN})
  set(sources)
  foreach(dir ${H_DIRS})
    file(GLOB headers CONFIGURE_DEPENDS ${dir}/*.h)
    foreach(header ${headers})
      get_filename_component(base ${header} NAME_WE)
      set(source ${CMAKE_BINARY_DIR}/headers-alone/${name}/${base}.cpp)
      file(CONFIGURE OUTPUT ${source} CONTENT "#include \"${header}\"\n")
      list(APPEND sources ${source})
    endforeach()
  endforeach()
  set(target goldmin_headers_alone_${name})
  add_library(${target} OBJECT ${sources})
  set_target_properties(${target} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
  target_link_libraries(${target} PRIVATE ${H_LIBS})
  target_include_directories(${target} PRIVATE ${H_INCLUDES})
  add_dependencies(goldmin_headers_alone ${target})
endfunction()
