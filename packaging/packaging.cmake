# What `cmake --install` puts under the prefix, and the Debian package CPack builds from it:
# the four interpreters and the viewer in bin, the constants file and the help pages in
# share/kestra (where the programs look for them, seen from bin), the manual page.
include(GNUInstallDirs)
install(TARGETS kestra32 kestra32x kestra16 kestra16x kestra-help RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_BINARY_DIR}/ZQCONST7.DAT DESTINATION ${CMAKE_INSTALL_DATADIR}/kestra)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/help/pages/ DESTINATION ${CMAKE_INSTALL_DATADIR}/kestra/help
  FILES_MATCHING PATTERN "*.txt")
