# Installing into a prefix and building the Debian package.
add_test(NAME install_package COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/install_package_test.sh ${CMAKE_BINARY_DIR})
set_tests_properties(install_package PROPERTIES TIMEOUT 300)
