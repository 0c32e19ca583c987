# The release: the Windows programs of both architectures, built for release without tests,
# each packed into its zip by CPack: fxinstall-VERSION-win64.zip and -win32.zip in this build
# directory. One CMake build holds one toolchain, so each architecture is a build of this
# project of its own (ExternalProject), and this one only drives them and tests their zips.
include(ExternalProject)
enable_testing()

# Reproducible zips: every entry gets the time of the commit built (or SOURCE_DATE_EPOCH, when
# set), so that two builds of one commit with one toolchain give the same bytes.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(FX_SOURCE_DATE_EPOCH $ENV{SOURCE_DATE_EPOCH})
else()
  execute_process(COMMAND git log -1 --format=%ct WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
                  OUTPUT_VARIABLE FX_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE failed ERROR_QUIET)
  if(failed OR NOT FX_SOURCE_DATE_EPOCH)
    set(FX_SOURCE_DATE_EPOCH 315532800)  # no git: 1980-01-01, the zip format's first day
  endif()
endif()

foreach(arch IN ITEMS win64 win32)
  if(arch STREQUAL "win64")
    set(toolchain mingw-x86_64)
    set(objdump x86_64-w64-mingw32-objdump)
  else()
    set(toolchain mingw-i686)
    set(objdump i686-w64-mingw32-objdump)
  endif()
  # Builds, then packs through the build's "package" target. Each build is serial (it gets no
  # share of this build's make job server), and both run side by side.
  ExternalProject_Add(release_${arch}
    SOURCE_DIR ${CMAKE_SOURCE_DIR}
    BINARY_DIR ${CMAKE_BINARY_DIR}/${arch}
    CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${CMAKE_SOURCE_DIR}/cmake/${toolchain}.cmake
               -DCMAKE_BUILD_TYPE=Release
               -DFX_BUILD_TESTS=OFF
               -DCPACK_PACKAGE_DIRECTORY=${CMAKE_BINARY_DIR}
    BUILD_COMMAND ${CMAKE_COMMAND} -E env --unset=MAKEFLAGS
                  ${CMAKE_COMMAND} --build <BINARY_DIR> --target package
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON)
  ExternalProject_Add_Step(release_${arch} reproducible
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/scripts/reproducible_zip.py
            ${CMAKE_BINARY_DIR}/fxinstall-${PROJECT_VERSION}-${arch}.zip ${FX_SOURCE_DATE_EPOCH}
    DEPENDEES build
    ALWAYS ON)

  find_program(FX_OBJDUMP_${arch} ${objdump} REQUIRED)
  add_test(NAME release_zip_${arch}
           COMMAND ${CMAKE_SOURCE_DIR}/tests/release/check_zip.sh ${arch}
                   ${CMAKE_BINARY_DIR}/fxinstall-${PROJECT_VERSION}-${arch}.zip
                   ${PROJECT_VERSION} ${FX_OBJDUMP_${arch}})
  set_tests_properties(release_zip_${arch} PROPERTIES SKIP_RETURN_CODE 77)

  # Builds the zip a second time, in another directory, and compares the bytes.
  add_test(NAME release_zip_reproducible_${arch}
           COMMAND ${CMAKE_SOURCE_DIR}/tests/release/reproducible.sh ${CMAKE_SOURCE_DIR}
                   ${CMAKE_BINARY_DIR}/fxinstall-${PROJECT_VERSION}-${arch}.zip
                   ${FX_SOURCE_DATE_EPOCH} ${toolchain})
endforeach()

# Signs the programs of a 64-bit build with a throwaway certificate and verifies them.
add_test(NAME release_zip_signed
         COMMAND ${CMAKE_SOURCE_DIR}/tests/release/signed.sh ${CMAKE_SOURCE_DIR}
                 ${CMAKE_BINARY_DIR}/fxinstall-${PROJECT_VERSION}-win64.zip)

