# The offscreen start-up, shared by the window's test programs and by its
# benchmark; whichever of the two is configured first defines it.
if(NOT TARGET goldmin_offscreen)
  add_library(goldmin_offscreen STATIC ${CMAKE_CURRENT_LIST_DIR}/OffscreenApplication.cpp)
  target_include_directories(goldmin_offscreen PUBLIC ${CMAKE_CURRENT_LIST_DIR})
  target_link_libraries(goldmin_offscreen PUBLIC goldmin_platform)
  # A screen that holds the window at its place, at Qt's scale factors up
  # to 2: the offscreen platform's own is 800 x 600.
  target_compile_definitions(goldmin_offscreen PRIVATE
    GOLDMIN_OFFSCREEN_PLATFORM="offscreen:configfile=${CMAKE_CURRENT_LIST_DIR}/offscreen-screen.json")
endif()
set(GOLDMIN_OFFSCREEN "offscreen:configfile=${CMAKE_CURRENT_LIST_DIR}/offscreen-screen.json")
