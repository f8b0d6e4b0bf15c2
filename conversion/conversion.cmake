# The Channel Text File writer and the conversion run (portable), and the
# Windows pieces a run host needs.
add_library(vantorel_conversion STATIC
  ${CMAKE_CURRENT_LIST_DIR}/channel_text_writer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/conversion_run.cpp
  ${CMAKE_CURRENT_LIST_DIR}/output_path.cpp
  ${CMAKE_CURRENT_LIST_DIR}/utf8.cpp)
target_include_directories(vantorel_conversion PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(vantorel_conversion PUBLIC vantorel_forms vantorel_core)

if(VANTOREL_WINDOWS)
  add_library(vantorel_conversion_win STATIC
    ${CMAKE_CURRENT_LIST_DIR}/win32_same_file.cpp)
  target_link_libraries(vantorel_conversion_win PUBLIC vantorel_conversion)
endif()
