# What `cmake --install` puts in a prefix: libQuendaCore.so, its plug-ins where the installed library
# finds them (<libdir>/quenda), the device libraries, the programs, the simulators, the public C
# headers, a pkg-config file and a CMake package with its version file. No installed file names an
# absolute path: run paths are $ORIGIN-relative and the arm plug-in's settings file names its driver
# folder relative to itself, so the prefix can move.
include(GNUInstallDirs)
if(NOT TARGET QuendaCore)
  return()
endif()

# Installed libraries find their own dependencies beside themselves and one level up.
set(_origin "$ORIGIN;$ORIGIN/..;$ORIGIN/../..")
install(TARGETS QuendaCore LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
foreach(_plugin fictor_plugin pxs_plugin harlenp3_plugin corvel_plugin bxs_plugin pxii_plugin)
  if(TARGET ${_plugin})
    set_target_properties(${_plugin} PROPERTIES INSTALL_RPATH "${_origin}")
    install(TARGETS ${_plugin} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/quenda)
  endif()
endforeach()
# The device libraries the plug-ins link, one level above them.
foreach(_device API_HarlenP3 API_TriECU API_Corvel API_Brisel API_PellixII)
  if(TARGET ${_device})
    set_target_properties(${_device} PROPERTIES INSTALL_RPATH "${_origin}")
    install(TARGETS ${_device} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
  endif()
endforeach()
if(TARGET QDSimu)
  set_target_properties(QDSimu PROPERTIES INSTALL_RPATH "${_origin}")
  install(TARGETS QDSimu LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/quenda/Simu)
endif()
# The arm plug-in for Quenda arms beside the simulator's, and the Torvik drivers it loads from the
# plug-in folder, which its settings file names relative to the arm plug-in's own folder.
if(TARGET QDQuendaArm)
  # Their run path is set at the link already: they depend on system libraries only (the driver is
  # loaded by its path), so the build has none for the installation to rewrite.
  set_target_properties(QuendaArm2 QuendaArm QDQuendaArm PROPERTIES BUILD_WITH_INSTALL_RPATH ON)
  foreach(_driver QuendaArm2 QuendaArm)
    install(TARGETS ${_driver} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/quenda COMPONENT torvik)
  endforeach()
  install(TARGETS QDQuendaArm LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/quenda/QuendaArm COMPONENT torvik)
  install(CODE "set(_folder \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/quenda\")
    file(WRITE \"\$ENV{DESTDIR}\${_folder}/QuendaArm/QDQuendaArm.ini\"
      \"[QUENDAARM.DLL]\\nFILENAME=QuendaArm2.so\\nSPAREFILENAME=QuendaArmADK.so\\nBASEDIR=..\\nSUBDIR=\\n\")"
    COMPONENT torvik)
endif()
# The Torvik arm program: our libraries are linked in, so it needs system libraries only.
if(TARGET TorvikWIZARD)
  install(TARGETS TorvikWIZARD RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT torvik)
endif()
install(FILES core/include/quenda_core.h core/include/quenda_codes.h core/include/quenda_host.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/quenda)

# The programs (bin) find libQuendaCore.so and the device libraries in the library folder.
file(RELATIVE_PATH _lib_from_bin /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${CMAKE_INSTALL_LIBDIR})
foreach(_program QuendaServer HarlenP3Config CorvelConfig quenda-simulated-scan quenda-armsim)
  if(TARGET ${_program})
    set_target_properties(${_program} PROPERTIES INSTALL_RPATH "$ORIGIN/${_lib_from_bin}")
    install(TARGETS ${_program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()
# The tracker program where the arm plug-in starts it (its Tracker folder), finding that plug-in one
# level up.
if(TARGET QuendaTrackmate AND TARGET QDQuendaArm)
  set_target_properties(QuendaTrackmate PROPERTIES INSTALL_RPATH "$ORIGIN/..")
  install(TARGETS QuendaTrackmate RUNTIME DESTINATION ${CMAKE_INSTALL_LIBDIR}/quenda/QuendaArm/Tracker COMPONENT torvik)
endif()

configure_file(cmake/quenda-core.pc.in ${CMAKE_BINARY_DIR}/quenda-core.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/quenda-core.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
# The package's folder is <libdir>/cmake/QuendaCore: the prefix is three folders up.
set(QUENDA_PREFIX_FROM_PACKAGE "../../..")
configure_file(cmake/QuendaCoreConfig.cmake.in ${CMAKE_BINARY_DIR}/QuendaCoreConfig.cmake @ONLY)
include(CMakePackageConfigHelpers)
# find_package(QuendaCore 20.2) takes any 20.x at or above the one asked for.
write_basic_package_version_file(${CMAKE_BINARY_DIR}/QuendaCoreConfigVersion.cmake VERSION ${PROJECT_VERSION}
  COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/QuendaCoreConfig.cmake ${CMAKE_BINARY_DIR}/QuendaCoreConfigVersion.cmake
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/QuendaCore)
