# Number and text forms, the buffered text output and the output error
# (portable), and the Windows output file and code page conversions.
add_library(vantorel_forms STATIC
  ${CMAKE_CURRENT_LIST_DIR}/fpu_control.cpp
  ${CMAKE_CURRENT_LIST_DIR}/significant_digits.cpp
  ${CMAKE_CURRENT_LIST_DIR}/general_form.cpp
  ${CMAKE_CURRENT_LIST_DIR}/significant_form.cpp
  ${CMAKE_CURRENT_LIST_DIR}/width_form.cpp
  ${CMAKE_CURRENT_LIST_DIR}/integer_form.cpp
  ${CMAKE_CURRENT_LIST_DIR}/number_forms.cpp
  ${CMAKE_CURRENT_LIST_DIR}/output_error.cpp
  ${CMAKE_CURRENT_LIST_DIR}/text_output.cpp
  ${CMAKE_CURRENT_LIST_DIR}/text_forms.cpp)
target_include_directories(vantorel_forms PUBLIC ${PROJECT_SOURCE_DIR})
# The forms' digits rely on x87 arithmetic (not SSE) and on the order of
# their roundings; keep the compiler from folding or reordering them.
target_compile_options(vantorel_forms PRIVATE -frounding-math)

if(VANTOREL_WINDOWS)
  add_library(vantorel_forms_win STATIC
    ${CMAKE_CURRENT_LIST_DIR}/win32_full_path.cpp
    ${CMAKE_CURRENT_LIST_DIR}/win32_output_file.cpp
    ${CMAKE_CURRENT_LIST_DIR}/win32_ansi_code_page.cpp)
  target_link_libraries(vantorel_forms_win PUBLIC vantorel_forms)
endif()
