# The offscreen start-up, shared by the window's test programs and by its
# benchmark; whichever of the two is configured first defines it.
if(NOT TARGET goldmin_offscreen)
  add_library(goldmin_offscreen STATIC ${CMAKE_CURRENT_LIST_DIR}/OffscreenApplication.cpp)
  target_include_directories(goldmin_offscreen PUBLIC ${CMAKE_CURRENT_LIST_DIR})
  target_link_libraries(goldmin_offscreen PUBLIC goldmin_window)
endif()
