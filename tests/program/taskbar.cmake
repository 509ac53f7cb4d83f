# Taskbar hiding, the notification-area icon, start with Windows and file types inside a Wine
# desktop, with the stand-in tray server and start-up manager.
add_executable(taskbar_probe "${CMAKE_CURRENT_LIST_DIR}/taskbar_probe.cpp")
target_link_libraries(taskbar_probe PRIVATE ${LUNAVEX_SYSTEM_LIBS})
add_dependencies(taskbar_probe Lunavex lvtrayserver lvstartupmgr)
add_test(NAME program_taskbar_hiding
         COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/taskbar_hiding.sh" "${LUNAVEX_OUT}" "${CMAKE_SOURCE_DIR}/resources/theme")
set_tests_properties(program_taskbar_hiding PROPERTIES TIMEOUT 300 RESOURCE_GROUPS "${LUNAVEX_LANE}" LABELS program)
add_test(NAME program_tray_icon
         COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/tray_icon.sh" "${LUNAVEX_OUT}" "${CMAKE_SOURCE_DIR}/resources/theme")
set_tests_properties(program_tray_icon PROPERTIES TIMEOUT 300 RESOURCE_GROUPS "${LUNAVEX_LANE}" LABELS program)
add_test(NAME program_start_with_windows
         COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/start_with_windows.sh" "${LUNAVEX_OUT}" "${CMAKE_SOURCE_DIR}/resources/theme")
set_tests_properties(program_start_with_windows PROPERTIES TIMEOUT 300 RESOURCE_GROUPS "${LUNAVEX_LANE}" LABELS program)

# Outside crash reporters find NVSSaveState exported by the program under its plain name.
find_program(LUNAVEX_OBJDUMP NAMES i686-w64-mingw32-objdump objdump)
if(LUNAVEX_OBJDUMP)
  add_test(NAME program_exports
           COMMAND sh -c "\"$1\" -p \"$2\" | grep -q '\\] NVSSaveState$'" sh "${LUNAVEX_OBJDUMP}" "$<TARGET_FILE:Lunavex>")
endif()
