# Theme packages seen with outside tools: unzip and zipinfo on a package, and the stand-in
# program that asks Lunavex.exe about unpacked packages.
add_test(NAME themes_package_unzip
         COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/package_check.sh" "${LUNAVEX_OUT}" "${LUNAVEX_FIXTURES}")
set_tests_properties(themes_package_unzip PROPERTIES TIMEOUT 180 RESOURCE_GROUPS "${LUNAVEX_LANE}" LABELS themes)
add_test(NAME themes_lvpackquery COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/lvpackquery_check.sh" "${LUNAVEX_OUT}")
# The record of unpacked packages is one registry key: each lane has a registry of its own.
set_tests_properties(themes_lvpackquery PROPERTIES TIMEOUT 180 RESOURCE_GROUPS "${LUNAVEX_LANE}" LABELS themes)
# Real keys inside a Wine desktop: the lane's own display.
add_test(NAME themes_package_input
         COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/package_input.sh" "${LUNAVEX_OUT}" "${LUNAVEX_FIXTURES}")
set_tests_properties(themes_package_input PROPERTIES TIMEOUT 180 RESOURCE_GROUPS "${LUNAVEX_LANE}" LABELS themes)
find_program(LUNAVEX_OBJDUMP NAMES i686-w64-mingw32-objdump objdump)
add_test(NAME themes_program_exports
         COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/exports_check.sh" "${LUNAVEX_OBJDUMP}" "${LUNAVEX_OUT}/Lunavex.exe")
