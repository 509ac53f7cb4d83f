# ShellHook.dll inside a Wine desktop: a probe program and the script that clicks and types for it.
add_executable(shellhook_probe "${CMAKE_CURRENT_LIST_DIR}/shellhook_probe.cpp" "${CMAKE_CURRENT_LIST_DIR}/../test_support/test_env.cpp")
target_include_directories(shellhook_probe PRIVATE "${CMAKE_CURRENT_LIST_DIR}/..")
target_link_libraries(shellhook_probe PRIVATE ${LUNAVEX_SYSTEM_LIBS})
add_dependencies(shellhook_probe ShellHook)
add_test(NAME program_shellhook_input
         COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/shellhook_input.sh" "${LUNAVEX_OUT}")
# Real input and a Wine desktop: the lane gives the test a display and prefix of its own.
set_tests_properties(program_shellhook_input PROPERTIES TIMEOUT 180 RESOURCE_GROUPS "${LUNAVEX_LANE}" LABELS program)
add_test(NAME program_desktop_click_menu
         COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/desktop_click_menu.sh" "${LUNAVEX_OUT}" "${CMAKE_SOURCE_DIR}/resources/theme")
set_tests_properties(program_desktop_click_menu PROPERTIES TIMEOUT 180 RESOURCE_GROUPS "${LUNAVEX_LANE}" LABELS program)
# The same menu worked with real key presses.
add_test(NAME program_desktop_keys_menu
         COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/desktop_click_menu.sh" "${LUNAVEX_OUT}" "${CMAKE_SOURCE_DIR}/resources/theme" keys)
set_tests_properties(program_desktop_keys_menu PROPERTIES TIMEOUT 180 RESOURCE_GROUPS "${LUNAVEX_LANE}" LABELS program)
