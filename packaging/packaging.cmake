# What `cmake --install` puts under the prefix, and the Debian package CPack builds from it:
# the four interpreters and the viewer in bin, the constants file and the help pages in
# share/kestra (where the programs look for them, seen from bin), the manual page kestra(1)
# with a name for each program.
include(GNUInstallDirs)
set(KESTRA_PROGRAMS kestra32 kestra32x kestra16 kestra16x kestra-help)
install(TARGETS ${KESTRA_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_BINARY_DIR}/ZQCONST7.DAT DESTINATION ${CMAKE_INSTALL_DATADIR}/kestra)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/help/pages/ DESTINATION ${CMAKE_INSTALL_DATADIR}/kestra/help
  FILES_MATCHING PATTERN "*.txt")

# The manual page, compressed as Debian keeps them, and one link to it per program.
set(KESTRA_MAN_DIR ${CMAKE_BINARY_DIR}/man)
add_custom_command(OUTPUT ${KESTRA_MAN_DIR}/kestra.1.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${KESTRA_MAN_DIR}
  COMMAND gzip -9 -n -c ${CMAKE_CURRENT_LIST_DIR}/kestra.1 > ${KESTRA_MAN_DIR}/kestra.1.gz
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/kestra.1)
add_custom_target(manual_page ALL DEPENDS ${KESTRA_MAN_DIR}/kestra.1.gz)
set(KESTRA_MAN_PAGES ${KESTRA_MAN_DIR}/kestra.1.gz)
foreach(prog ${KESTRA_PROGRAMS})
  file(MAKE_DIRECTORY ${KESTRA_MAN_DIR})
  file(CREATE_LINK kestra.1.gz ${KESTRA_MAN_DIR}/${prog}.1.gz SYMBOLIC)
  list(APPEND KESTRA_MAN_PAGES ${KESTRA_MAN_DIR}/${prog}.1.gz)
endforeach()
install(FILES ${KESTRA_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kestra)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "kestra maintainers <maintainers@kestra.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "interactive BASIC for number theory and exact computation")
set(CPACK_PACKAGE_DESCRIPTION
  "Line-numbered BASIC interpreters with integers of thousands of digits, exact rationals,\n fixed-point reals, complex numbers and polynomials, with help pages for every keyword.")
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
include(CPack)
